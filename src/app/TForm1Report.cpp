// The main window's side of the crawl report: the report kept beside the store during every scan,
// the count of failed requests at the end of each, and the way to the report window (the Options
// menu, and a button beside the count).

#include "TForm1.h"

#include "ReportWindow.h"
#include "crawl/LeftOutAtWrite.h"
#include "gui/Guarded.h"
#include "texts/ReportTexts.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include <exception>

using quillon::ReportText;
using quillon::reportText;
using quillon::gui::guarded;

void TForm1::buildReport()
{
    try {
        // An unnamed file of the engine's own, removed when the window closes: the working folder keeps
        // only the store and the settings, and the report still grows on disk rather than in memory.
        m_report = std::make_unique<quillon::CrawlReport>(std::string());
        m_session.crawler().setReport(m_report.get());
    } catch (const std::exception&) {
        // A folder the report cannot be written in is the store's folder: the store's own message says so.
        m_report.reset();
    }
    MenuOptions->addSeparator();
    MenuItemRapport = MenuOptions->addAction(QString());
    MenuItemRapport->setObjectName(QStringLiteral("MenuItemRapport"));
    LabelEchecs = new QLabel(this);
    LabelEchecs->setObjectName(QStringLiteral("LabelEchecs"));
    ButtonRapport = new QPushButton(this);
    ButtonRapport->setObjectName(QStringLiteral("ButtonRapport"));
    statusBar()->addPermanentWidget(LabelEchecs);
    statusBar()->addPermanentWidget(ButtonRapport);
    // Until a scan has ended there is nothing to count.
    LabelEchecs->hide();
    ButtonRapport->hide();
    connect(MenuItemRapport, &QAction::triggered, this, guarded([this] { showReport(); }));
    connect(ButtonRapport, &QPushButton::clicked, this, guarded([this] { showReport(); }));
}

void TForm1::reportScanEnded()
{
    if (!m_report)
        return;
    LabelEchecs->setText(
        QString::fromStdString(reportText(ReportText::FailedCount)) + QString::number(m_report->failedRequests()));
    LabelEchecs->show();
    ButtonRapport->show();
    if (FormRapport && FormRapport->isVisible())
        FormRapport->load(*m_report);
}

void TForm1::reportLeftOutAtWrite(quillon::ProjectChoices* choices)
{
    // Only when there are sitemaps to write, as on the command line.
    if (!m_report || !ButtonCreeSitemap->isVisibleTo(this))
        return;
    quillon::addLeftOutAtWrite(m_session.store(), state(), choices, m_report.get());
    // At the end of a scan, reportScanEnded() shows the report again.
    if (choices != nullptr && FormRapport && FormRapport->isVisible())
        FormRapport->load(*m_report);
}

void TForm1::applyReportTexts()
{
    if (!MenuItemRapport)
        return;
    const QString open = QString::fromStdString(reportText(ReportText::OpenReport));
    MenuItemRapport->setText(open);
    ButtonRapport->setText(open);
    ButtonRapport->setAccessibleName(open);
    LabelEchecs->setAccessibleName(QString::fromStdString(reportText(ReportText::FailedCount)));
    if (m_report && LabelEchecs->isVisible())
        reportScanEnded();
    if (FormRapport)
        FormRapport->applyTexts();
}

void TForm1::showReport()
{
    // Made at its first showing: the windows that exist from the start stay the program's seven.
    if (!FormRapport)
        FormRapport = new TFormRapport(this);
    if (m_report)
        FormRapport->load(*m_report);
    FormRapport->show();
    FormRapport->raise();
    FormRapport->activateWindow();
}
