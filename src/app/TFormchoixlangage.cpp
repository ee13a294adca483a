/*
 * Modal two-button dialog that sets the global quillon::langue and accepts. Only the buttons call
 * accept(), so a caller can tell a choice from a dismissal by exec()'s result.
 */
#include "TFormchoixlangage.h"

#include "gui/Guarded.h"
#include "texts/Textes.h"

#include <QPushButton>
#include <QVBoxLayout>

TFormchoixlangage::TFormchoixlangage(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Formchoixlangage"));
    setWindowTitle(QStringLiteral("Langage"));
    setModal(true);

    ButtonFrancais = new QPushButton(QStringLiteral("Français"), this);
    ButtonFrancais->setObjectName(QStringLiteral("ButtonFrancais"));
    ButtonEnglish = new QPushButton(QStringLiteral("English"), this);
    ButtonEnglish->setObjectName(QStringLiteral("ButtonEnglish"));
    // Enter chooses the focused button, as Space does; no button is chosen without focus.
    ButtonFrancais->setAutoDefault(true);
    ButtonEnglish->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ButtonFrancais);
    layout->addWidget(ButtonEnglish);
    setMinimumWidth(240);

    connect(ButtonFrancais, &QPushButton::clicked, this, quillon::gui::guarded([this] { ButtonFrancaisClick(); }));
    connect(ButtonEnglish, &QPushButton::clicked, this, quillon::gui::guarded([this] { ButtonEnglishClick(); }));
}

void TFormchoixlangage::ButtonFrancaisClick()
{
    quillon::langue = quillon::kFrancais;
    // langue is set before accept(), so it already holds the choice when exec() returns
    // QDialog::Accepted.
    accept();
}

void TFormchoixlangage::ButtonEnglishClick()
{
    quillon::langue = quillon::kEnglish;
    accept();
}
