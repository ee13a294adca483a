/*
 * Shows a modal report of a list of error lines that it holds by reference rather than copying.
 * The constructor builds the widgets and fixed texts; each showEvent then rebuilds the text box
 * and the count from the list as it is at that moment, through FormShow. Entries added between two
 * showings therefore appear the next time the dialog opens. applyTexts sets the language-dependent
 * strings and accessible names and can run again after the language changes.
 */
#include "TFormErreurs.h"

#include "AccessibleNames.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "texts/Textes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using quillon::gui::displayText;

TFormErreurs::TFormErreurs(const std::vector<std::string>& listeerreurs, QWidget* parent)
    : QDialog(parent)
    , m_listeerreurs(listeerreurs)
{
    setObjectName(QStringLiteral("FormErreurs"));
    setModal(true);
    resize(760, 480);

    LabelTitre = new QLabel(this);
    LabelTitre->setObjectName(QStringLiteral("LabelTitre"));
    QFont titleFont = LabelTitre->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    LabelTitre->setFont(titleFont);
    LabelTitre->setAlignment(Qt::AlignCenter);
    LabelTitre->setWordWrap(true);

    LabelSoustitre = new QLabel(this);
    LabelSoustitre->setObjectName(QStringLiteral("LabelSoustitre"));
    LabelSoustitre->setAlignment(Qt::AlignCenter);
    LabelSoustitre->setWordWrap(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Without wrapping each entry stays on one visible line; long lines scroll horizontally.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets Tab leave the read-only box instead of inserting a tab character.
    Memo1->setTabChangesFocus(true);

    LabelNbrefichiersenerreur = new QLabel(this);
    LabelNbrefichiersenerreur->setObjectName(QStringLiteral("LabelNbrefichiersenerreur"));
    // The "..." placeholder stays until the first showing writes the count here.
    Labelnbreerreurs = new QLabel(QStringLiteral("..."), this);
    Labelnbreerreurs->setObjectName(QStringLiteral("Labelnbreerreurs"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);

    auto* countLine = new QHBoxLayout;
    countLine->addWidget(LabelNbrefichiersenerreur);
    countLine->addWidget(Labelnbreerreurs);
    countLine->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitre);
    layout->addWidget(LabelSoustitre);
    // Stretch factor 1 gives the text box all the extra height when the dialog grows.
    layout->addWidget(Memo1, 1);
    layout->addLayout(countLine);
    layout->addWidget(Button1);

    // The report opens at the end of a scan: the OK button comes first, then the list.
    setTabOrder(Button1, Memo1);

    applyTexts();

    connect(Button1, &QPushButton::clicked, this, quillon::gui::guarded([this] { Button1Click(); }));
}

void TFormErreurs::applyTexts()
{
    using namespace quillon;
    LabelTitre->setText(displayText(txttitreerreurs));
    LabelSoustitre->setText(displayText(txtsoustitreerreurs));
    LabelNbrefichiersenerreur->setText(displayText(txtnbrefichiersenerreur));
    setWindowTitle(displayText(txterreursrecues));
    // The accessible names come from a table chosen by the current langue value.
    const gui::AccessibleNames& names = gui::accessibleNames(langue);
    Memo1->setAccessibleName(QString::fromUtf8(names.fichiersErreurs));
    Labelnbreerreurs->setAccessibleDescription(QString::fromUtf8(names.nombreErreurs));
}

void TFormErreurs::showEvent(QShowEvent* event)
{
    // FormShow runs before the base showEvent, so the text, count and focus are in place when the
    // window appears.
    FormShow();
    QDialog::showEvent(event);
}

void TFormErreurs::FormShow()
{
    // Every showing starts from an empty box; one line per entry.
    QStringList lines;
    // An empty list shows one placeholder line, while the count below still reads 0.
    if (m_listeerreurs.empty())
        lines.append(displayText(quillon::txtaucuneerreur));
    for (const std::string& line : m_listeerreurs)
        lines.append(QString::fromStdString(line));
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Labelnbreerreurs->setText(QString::number(m_listeerreurs.size()));
    // Focus goes to OK at every showing, so Enter closes the report at once.
    Button1->setFocus();
}

void TFormErreurs::Button1Click()
{
    close();
}
