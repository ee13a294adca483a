// The main window's side of IndexNow: the key in the Options menu, and after a scan with a project the
// action that submits the site's changes, its outcome in the log.

#include "TForm1.h"

#include "WindowIndexNow.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "texts/IndexNowTexts.h"
#include "web/IndexNow.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using quillon::IndexNowText;
using quillon::indexNowText;
using quillon::gui::displayText;
using quillon::gui::guarded;

// Adds the IndexNow key and submit items to the Options menu. `updateIndexNowAction` enables
// submit only when no scan is running and WindowIndexNow reports it can submit. After each scan,
// `indexNowScanEnded` passes on the project file, the site root and the https choice.
// `submitChanges` disables the scan button until the submission's callback enables it again and
// logs the result.
void TForm1::buildIndexNow()
{
    m_indexNow = std::make_unique<quillon::app::WindowIndexNow>();
    MenuOptions->addSeparator();
    MenuItemCleIndexNow = MenuOptions->addAction(QString());
    MenuItemCleIndexNow->setObjectName(QStringLiteral("MenuItemCleIndexNow"));
    MenuItemSoumettre = MenuOptions->addAction(QString());
    MenuItemSoumettre->setObjectName(QStringLiteral("MenuItemSoumettre"));
    connect(MenuItemCleIndexNow, &QAction::triggered, this, guarded([this] { askIndexNowKey(); }));
    connect(MenuItemSoumettre, &QAction::triggered, this, guarded([this] { submitChanges(); }));
    updateIndexNowAction();
}

void TForm1::applyIndexNowTexts()
{
    // Before buildIndexNow has run the items do not exist, and nothing is set.
    if (!MenuItemCleIndexNow)
        return;
    MenuItemCleIndexNow->setText(displayText(indexNowText(IndexNowText::KeyItem)));
    MenuItemSoumettre->setText(displayText(indexNowText(IndexNowText::SubmitAction)));
}

void TForm1::updateIndexNowAction()
{
    // Called by setScanning, after a key change and around a submission, so it stays current.
    if (MenuItemSoumettre)
        MenuItemSoumettre->setEnabled(!m_scanning && m_indexNow->canSubmit());
}

void TForm1::indexNowScanEnded(const std::string& projectFile, bool https)
{
    m_indexNow->scanEnded(projectFile, state().racinesite, https);
    updateIndexNowAction();
}

void TForm1::askIndexNowKey()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("IndexNowKeyInput"));
    dialog.setWindowTitle(QStringLiteral("Quillon"));
    dialog.setLabelText(displayText(indexNowText(IndexNowText::KeyLabel)));
    dialog.setTextValue(quillon::app::WindowIndexNow::key());
    // Cancelling leaves the stored key as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString key = dialog.textValue().trimmed();
    // An empty key is accepted and stored, which clears it. A non-empty key that fails validation
    // gets a warning and is not stored.
    if (!key.isEmpty() && !quillon::validIndexNowKey(key.toStdString())) {
        quillon::gui::showOkMessage(this, displayText(indexNowText(IndexNowText::InvalidKey)), QMessageBox::Warning);
        return;
    }
    quillon::app::WindowIndexNow::setKey(key);
    updateIndexNowAction();
}

void TForm1::submitChanges()
{
    // The same conditions as the action's enabled state, checked again when it is triggered.
    if (m_scanning || !m_indexNow->canSubmit())
        return;
    m_frontEnd.appendLog(indexNowText(IndexNowText::Submitting));
    // No scan starts while the project is being read and written.
    ButtonScan1->setEnabled(false);
    // The callback undoes the disabling above, refreshes the action and logs the outcome line.
    m_indexNow->submit(this, guarded([this](const std::string& line) {
        ButtonScan1->setEnabled(true);
        updateIndexNowAction();
        m_frontEnd.appendLog(line);
    }));
    updateIndexNowAction();
}
