#include "SaveDialog.h"

#include "gui/DisplayText.h"
#include "gui/MessageBox.h"
#include "sitemap/SitemapDocument.h"
#include "sitemap/SitemapFiles.h"
#include "texts/Textes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

namespace {
SaveDialog::Answer& testAnswer()
{
    static SaveDialog::Answer answer;
    return answer;
}
// The folder of the last sitemap saved in this run, by either writer; empty before the first.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

bool confirmReplace(QWidget* parent, const QString& name)
{
    using quillon::gui::displayText;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(quillon::gui::kMessageTitle),
        displayText(quillon::txtremplacerfichier) + name, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ReplaceFile"));
    QPushButton* replace = box.addButton(displayText(quillon::txtboutonremplacer), QMessageBox::AcceptRole);
    replace->setObjectName(QStringLiteral("ButtonReplace"));
    QPushButton* cancel = box.addButton(displayText(quillon::txtannule), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Keeping the old file is the safe answer to a stray Enter.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}
} // namespace

void SaveDialog::setAnswerForTesting(Answer answer)
{
    testAnswer() = std::move(answer);
}

bool SaveDialog::Execute(QWidget* parent)
{
    std::optional<QString> chosen;
    if (testAnswer()) {
        chosen = testAnswer()(*this);
    } else {
        QFileDialog dialog(parent, Title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The question before replacing is asked once the ".xml" rule has given the real name.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setDirectory(InitialDir);
        if (!FileName.isEmpty())
            dialog.selectFile(FileName);
        if (!Filter.isEmpty()) {
            const QString label = Filter.section(QLatin1Char('|'), 0, 0);
            const QString pattern = Filter.section(QLatin1Char('|'), 1, 1);
            dialog.setNameFilter(
                label == pattern ? pattern : label + QStringLiteral(" (") + pattern + QLatin1Char(')'));
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}

bool saveSitemap(SaveDialog& dialog, const SitemapWriter& write, QWidget* parent)
{
    dialog.Title = QString::fromStdString(quillon::txtenregistrez);
    // Never the program's own folder, which an installed program cannot write to.
    const bool lastStillThere = !lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir();
    const QString start = lastStillThere ? lastFolder() : QDir::currentPath();
    dialog.InitialDir = start + QDir::separator();
    if (dialog.FileName.isEmpty())
        dialog.FileName = QStringLiteral("sitemap.xml");
    else if (lastStillThere)
        // The name kept from the last use, in the folder either writer last saved to.
        dialog.FileName = QDir(start).filePath(QFileInfo(dialog.FileName).fileName());
    std::string name;
    for (;;) {
        if (!dialog.Execute(parent))
            return false;
        // The rule works on the name's bytes, as the file system sees them.
        name = quillon::completeXmlName(QFile::encodeName(dialog.FileName).toStdString());
        dialog.FileName = QFile::decodeName(QByteArray::fromStdString(name));
        // Declined: back to the dialog, as a file dialog does.
        if (!QFileInfo::exists(dialog.FileName) || confirmReplace(parent, dialog.FileName))
            break;
    }
    const quillon::SitemapWriteResult written = write(name);
    lastFolder() = QFileInfo(dialog.FileName).absolutePath();
    if (written.tooLong > 0)
        quillon::gui::showOkMessage(parent,
            quillon::gui::displayText(quillon::txtadressestroplongues + std::to_string(written.tooLong)),
            QMessageBox::Warning);
    // A sitemap without an entry is not written: nothing was saved.
    if (written.files == 0) {
        quillon::gui::showOkMessage(parent, quillon::gui::displayText(quillon::txtaucuneadresse), QMessageBox::Warning);
        return false;
    }
    return true;
}
