#include "SaveDialog.h"

#include "gui/DisplayText.h"
#include "gui/MessageBox.h"
#include "sitemap/SitemapDocument.h"
#include "sitemap/SitemapFiles.h"
#include "texts/Textes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace {
SaveDialog::Answer& testAnswer()
{
    static SaveDialog::Answer answer;
    return answer;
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
        // The dialog never asks before replacing: the writers replace a file without a question.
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
    dialog.InitialDir = QCoreApplication::applicationDirPath() + QDir::separator();
    if (!dialog.Execute(parent))
        return false;
    // The rule works on the name's bytes, as the file system sees them.
    const std::string name = quillon::completeXmlName(QFile::encodeName(dialog.FileName).toStdString());
    dialog.FileName = QFile::decodeName(QByteArray::fromStdString(name));
    const quillon::SitemapWriteResult written = write(name);
    if (written.tooLong > 0)
        quillon::gui::showOkMessage(
            parent, quillon::gui::displayText(quillon::txtadressestroplongues + std::to_string(written.tooLong)));
    return true;
}
