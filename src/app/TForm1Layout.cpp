// The main window's areas put together, and the keyboard order through them.

#include "TForm1.h"

#include "NamedControls.h"
#include "gui/Guarded.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

using quillon::gui::guarded;

void TForm1::buildControls()
{
    buildMenus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);

    Memo1 = new QPlainTextEdit(central);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(true);
    QFont small = Memo1->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Memo1->setFont(small);

    QGridLayout* status = buildStatus(central);
    QWidget* rightPanel = buildInputs(central);
    ButtonQuitter = quillon::gui::namedButton("ButtonQuitter", QString(), rightPanel);
    connect(ButtonQuitter, &QPushButton::clicked, this, guarded([this] { ButtonQuitterClick(); }));

    // The log stretches every way; the right column keeps its distance to the right and bottom edges.
    auto* main = new QGridLayout(central);
    main->setContentsMargins(10, 10, 10, 10);
    main->setHorizontalSpacing(12);
    main->addWidget(Memo1, 0, 0);
    main->addWidget(rightPanel, 0, 1);
    main->addLayout(status, 1, 0, 1, 2);
    main->addWidget(ProgressBarTotal, 2, 0);
    main->addWidget(ButtonQuitter, 2, 1);
    main->setRowStretch(0, 1);
    main->setColumnStretch(0, 1);

    // Keyboard order: URL, types, errors box, Scan, sitemap buttons, Quit, then the log.
    QWidget* previous = EditUrlScan;
    for (QCheckBox* item : CheckGroupItems) {
        setTabOrder(previous, item);
        previous = item;
    }
    for (QWidget* next : std::initializer_list<QWidget*> {
             CheckBoxMontreErreurs, ButtonScan1, ButtonCreeSitemap, ButtonCreeSitemapEvolue, ButtonQuitter, Memo1 }) {
        setTabOrder(previous, next);
        previous = next;
    }
    EditUrlScan->setFocus();

    SaveDialog1.Filter = QStringLiteral("*.xml*|*.xml*");
}
