/*
 * Adapts the crawl engine's ScanFrontEnd calls to the TForm1 window. Each show call writes to one
 * label or to the progress bar and repaints it, the log calls go to Memo1, and handleWaitingEvents
 * lets Qt process queued events. Because the scan runs on the window's thread, the window is
 * painted only through these repaints and processEvents calls. showSummary and showNotice both end
 * up as log lines.
 */
#include "WindowFrontEnd.h"

#include "TForm1.h"
#include "TFormErreurs.h"
#include "gui/DisplayText.h"
#include "gui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

WindowFrontEnd::WindowFrontEnd(TForm1& form)
    : m_form(form)
{
}

// Each label repaints at once: the scan keeps the thread until its next waiting-event point.
void WindowFrontEnd::showActivity(const std::string& text)
{
    m_form.LabelTravail->setText(QString::fromStdString(text));
    m_form.LabelTravail->repaint();
}

void WindowFrontEnd::showCurrentUrl(const std::string& text)
{
    QLabel* label = m_form.LabelFichierencours;
    label->setText(QString::fromStdString(text));
    // The tooltip repeats the full text, so a text cut off by the label's width can still be read.
    label->setToolTip(label->text());
    label->repaint();
}

void WindowFrontEnd::showSite(const std::string& text)
{
    QLabel* label = m_form.LabelSite;
    label->setText(QString::fromStdString(text));
    label->setToolTip(label->text());
    label->repaint();
}

void WindowFrontEnd::showTotals(long long done, long long total)
{
    // Shown as done / total, for example 12 / 40.
    m_form.LabelTraites->setText(QString::number(done) + QStringLiteral(" / ") + QString::number(total));
    m_form.LabelTraites->repaint();
}

void WindowFrontEnd::showPageProgress(int percent)
{
    // For example 37 becomes "37%".
    m_form.LabelPourcent->setText(QString::number(percent) + QLatin1Char('%'));
    m_form.LabelPourcent->repaint();
}

void WindowFrontEnd::showOverallProgress(int percent)
{
    m_form.ProgressBarTotal->setValue(percent);
    m_form.ProgressBarTotal->repaint();
}

void WindowFrontEnd::clearLog()
{
    m_form.Memo1->clear();
}

void WindowFrontEnd::appendLog(const std::string& line)
{
    m_form.Memo1->appendPlainText(QString::fromStdString(line));
}

void WindowFrontEnd::setSitemapsReady(bool ready)
{
    // Both sitemap buttons appear or vanish together.
    m_form.ButtonCreeSitemap->setVisible(ready);
    m_form.ButtonCreeSitemapEvolue->setVisible(ready);
}

bool WindowFrontEnd::recordsFailures()
{
    return m_form.CheckBoxMontreErreurs->isChecked();
}

void WindowFrontEnd::showMessage(const std::string& text)
{
    // The scan's refusals of what was typed or ticked.
    quillon::gui::showOkMessage(&m_form, quillon::gui::displayText(text), QMessageBox::Warning);
}

void WindowFrontEnd::showSummary(const std::string& line)
{
    appendLog(line);
}

void WindowFrontEnd::showNotice(const std::string& text)
{
    appendLog(text);
}

void WindowFrontEnd::handleWaitingEvents()
{
    // Pending events, clicks included, are handled during this call, so window handlers can run
    // while a scan is in progress.
    QApplication::processEvents();
}

void WindowFrontEnd::showErrorReport()
{
    // Does nothing when the window has no error report; exec() blocks until the report is closed.
    if (TFormErreurs* report = m_form.windows().FormErreurs)
        report->exec();
}
