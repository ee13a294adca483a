/*
 * Shows a hidden-until-used line with the path of the last saved sitemap and a button that opens
 * its folder. showSaved() stores the path, writes the label and makes the widget visible.
 * applyTexts() sets the button's text again and rewrites the label only once a path is known.
 */
#include "SavedNotice.h"

#include "ShellOpen.h"
#include "gui/Guarded.h"
#include "gui/MessageBox.h"
#include "gui/WindowTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

SavedNotice::SavedNotice(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SavedNotice"));
    LabelEnregistre = new QLabel(this);
    LabelEnregistre->setObjectName(QStringLiteral("LabelEnregistre"));
    LabelEnregistre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ButtonOuvreDossier = new QPushButton(this);
    ButtonOuvreDossier->setObjectName(QStringLiteral("ButtonOuvreDossier"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LabelEnregistre, 1);
    layout->addWidget(ButtonOuvreDossier);
    applyTexts();
    // Nothing to say before the first save.
    setVisible(false);
    connect(ButtonOuvreDossier, &QPushButton::clicked, this, quillon::gui::guarded([this] {
        // The folder is the one holding the saved file, taken from the stored path.
        const QString folder = QFileInfo(m_path).absolutePath();
        // When the desktop cannot open the folder, a warning names the folder with the platform's
        // separators.
        if (!quillon::gui::shellOpen(QUrl::fromLocalFile(folder)))
            quillon::gui::showOkMessage(this,
                QString::fromUtf8(quillon::gui::windowTexts().folderNotOpened) + QDir::toNativeSeparators(folder),
                QMessageBox::Warning);
    }));
}

QString SavedNotice::savedText(const QString& path)
{
    return QString::fromUtf8(quillon::gui::windowTexts().sitemapSaved) + QDir::toNativeSeparators(path);
}

void SavedNotice::showSaved(const QString& path)
{
    m_path = path;
    LabelEnregistre->setText(savedText(path));
    setVisible(true);
}

void SavedNotice::applyTexts()
{
    ButtonOuvreDossier->setText(QString::fromUtf8(quillon::gui::windowTexts().openFolder));
    // Before the first save the label stays empty, since there is no path to show.
    if (!m_path.isEmpty())
        LabelEnregistre->setText(savedText(m_path));
}
