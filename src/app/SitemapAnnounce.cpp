/*
 * Builds a row that stays hidden until a sitemap is written: a caption, a read-only line holding
 * the robots.txt entry, a button that copies that line to the clipboard, and a status label.
 * `announce` fills the line, records whether robots.txt names it, refreshes the texts and shows
 * the row. `applyTexts` can run again whenever the loaded texts change.
 */
#include "SitemapAnnounce.h"

#include "NamedControls.h"
#include "ScanOptionsTexts.h"
#include "gui/Guarded.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SitemapAnnounce::SitemapAnnounce(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AnnonceSitemap"));
    LabelLigneRobots = quillon::gui::namedLabel("LabelLigneRobots", QString(), this);
    EditLigneRobots = new QLineEdit(this);
    EditLigneRobots->setObjectName(QStringLiteral("EditLigneRobots"));
    // Selectable and copied as it is, never edited.
    EditLigneRobots->setReadOnly(true);
    LabelLigneRobots->setBuddy(EditLigneRobots);
    ButtonCopier = quillon::gui::namedButton("ButtonCopier", QString(), this);
    LabelRobotsTxt = quillon::gui::namedLabel("LabelRobotsTxt", QString(), this);
    quillon::gui::letValueClip(LabelRobotsTxt);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LabelLigneRobots);
    // Stretch 2 against the status label's 1: the line takes twice the status's share of spare
    // width.
    layout->addWidget(EditLigneRobots, 2);
    layout->addWidget(ButtonCopier);
    layout->addWidget(LabelRobotsTxt, 1);
    connect(ButtonCopier, &QPushButton::clicked, this,
        quillon::gui::guarded([this] { QApplication::clipboard()->setText(EditLigneRobots->text()); }));
    // Nothing to say until a sitemap is written.
    hide();
    // The line is still empty here, so the status label stays blank.
    applyTexts();
}

void SitemapAnnounce::announce(const std::string& line, std::optional<bool> named)
{
    EditLigneRobots->setText(QString::fromUtf8(line));
    // Scrolls back to the start, so a long line shows its beginning.
    EditLigneRobots->setCursorPosition(0);
    m_named = named;
    applyTexts();
    show();
}

void SitemapAnnounce::applyTexts()
{
    const quillon::app::ScanOptionsTexts& texts = quillon::app::scanOptionsTexts();
    LabelLigneRobots->setText(QString::fromUtf8(texts.robotsLine));
    // The name read by assistive tools is the caption without its last character, trimmed.
    EditLigneRobots->setAccessibleName(QString::fromUtf8(texts.robotsLine).chopped(1).trimmed());
    ButtonCopier->setText(QString::fromUtf8(texts.copy));
    // No value means unread, true means named, false means not named.
    const char* status = !m_named ? texts.robotsUnread : *m_named ? texts.robotsHasIt : texts.robotsLacksIt;
    // An empty line leaves the status blank, so there is no verdict before any announcement.
    LabelRobotsTxt->setText(EditLigneRobots->text().isEmpty() ? QString() : QString::fromUtf8(status));
}
