/*
 * Edits the project's rules in a modal dialog. The rules from ProjectChoices are shown one per
 * line in a plain text box. On OK the text is split back into trimmed, non-empty lines and handed
 * to setRules. A RuleError is shown in a selectable label under the box and the dialog stays open,
 * so only a setRules that returns closes it as accepted. Cancel rejects without touching the
 * choices.
 */
#include "TFormRegles.h"

#include "GridTexts.h"
#include "sitemap/ProjectRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormRegles::TFormRegles(quillon::ProjectChoices& choices, QWidget* parent)
    : QDialog(parent)
    , m_choices(choices)
{
    const quillon::editor::GridTexts& texts = quillon::editor::gridTexts();
    setObjectName(QStringLiteral("FormRegles"));
    setWindowTitle(QString::fromUtf8(texts.rulesTitle));
    setModal(true);
    resize(520, 320);

    LabelRegles = new QLabel(QString::fromUtf8(texts.rulesLabel), this);
    LabelRegles->setObjectName(QStringLiteral("LabelRegles"));
    LabelRegles->setWordWrap(true);
    MemoRegles = new QPlainTextEdit(this);
    MemoRegles->setObjectName(QStringLiteral("MemoRegles"));
    // Tab moves focus instead of typing a tab character, so the keyboard can leave the box for the
    // buttons.
    MemoRegles->setTabChangesFocus(true);
    MemoRegles->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoRegles->setAccessibleName(QString::fromUtf8(texts.rulesName));
    MemoRegles->setAccessibleDescription(QString::fromUtf8(texts.rulesLabel));
    LabelRegles->setBuddy(MemoRegles);
    QStringList lines;
    for (const std::string& rule : m_choices.rules())
        lines << QString::fromStdString(rule);
    MemoRegles->setPlainText(lines.join(QLatin1Char('\n')));

    LabelErreur = new QLabel(this);
    LabelErreur->setObjectName(QStringLiteral("LabelErreur"));
    LabelErreur->setWordWrap(true);
    LabelErreur->setAccessibleName(QString::fromUtf8(texts.rulesErrorName));
    LabelErreur->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    LabelErreur->hide();

    ButtonOk = new QPushButton(QString::fromUtf8(texts.rulesOk), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    // Neither button is default or auto-default, so no Enter press accepts the dialog by itself;
    // OK takes a click or its own key.
    ButtonOk->setDefault(false);
    ButtonOk->setAutoDefault(false);
    ButtonAnnuler = new QPushButton(QString::fromUtf8(texts.rulesCancel), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    ButtonAnnuler->setAutoDefault(false);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormRegles::accept);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &TFormRegles::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonAnnuler);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelRegles);
    layout->addWidget(MemoRegles, 1);
    layout->addWidget(LabelErreur);
    layout->addLayout(buttons);
    setTabOrder(MemoRegles, ButtonOk);
    setTabOrder(ButtonOk, ButtonAnnuler);
    MemoRegles->setFocus();
}

std::vector<std::string> TFormRegles::rulesOf(const QString& text)
{
    std::vector<std::string> rules;
    // Splits on '\n' only, and trimmed() also strips a trailing '\r', so CRLF text gives the same
    // rules. For "a=1\n\n  b=2 " the rules are "a=1" and "b=2".
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString rule = line.trimmed();
        if (!rule.isEmpty())
            rules.push_back(rule.toStdString());
    }
    return rules;
}

void TFormRegles::accept()
{
    try {
        // QDialog::accept is reached only when setRules returns. A RuleError is caught below, and
        // any other exception leaves this method with the dialog still open.
        m_choices.setRules(rulesOf(MemoRegles->toPlainText()));
    } catch (const quillon::RuleError& e) {
        // The message names the line; the rules kept are those from before.
        LabelErreur->setText(QString::fromStdString(e.what()));
        // Hidden until a line is refused, the label then stays visible with the latest message
        // until the dialog closes.
        LabelErreur->show();
        MemoRegles->setFocus();
        return;
    }
    QDialog::accept();
}
