/*
 * Builds the about dialog's widgets in the constructor, stacks them in one vertical column and
 * wires the two link labels and the OK button to their handlers. The name, version and notice are
 * fixed strings set once. The caption and the two translated lines are set by applyTexts, which
 * the constructor calls once those labels exist and which can run again to put other loaded texts
 * on them. The link handlers test the same settings constants as the visibility checks, so an
 * empty address both hides its label and makes its handler return at once.
 */
#include "TFormApropos.h"

#include "ShellOpen.h"
#include "base/Settings.h"
#include "gui/DisplayText.h"
#include "gui/Guarded.h"
#include "texts/Textes.h"

#include "BuildInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// A label that shows `text` as an underlined link, reachable with Tab and activated with Enter.
QLabel* linkLabel(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    // The text is HTML-escaped so characters such as & or < in an address show literally; the href
    // "#" is only something to activate, since each handler builds the real URL itself.
    label->setText(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, a click only emits linkActivated, which the dialog routes to its
    // own handler instead of Qt opening "#".
    label->setOpenExternalLinks(false);
    label->setAlignment(Qt::AlignCenter);
    // StrongFocus together with LinksAccessibleByKeyboard lets Tab reach the label; the accessible
    // name is the plain text, not the markup.
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAccessibleName(text);
    return label;
}
} // namespace

TFormApropos::TFormApropos(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormApropos"));
    setModal(true);
    setMinimumWidth(420);

    Label2 = new QLabel(QStringLiteral("Quillon"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont nameFont = Label2->font();
    nameFont.setBold(true);
    // Scales the current point size, so the name stays 1.8 times the dialog's font whatever the
    // default; for example 10 pt becomes 18 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    Label2->setFont(nameFont);
    Label2->setAlignment(Qt::AlignCenter);

    // "Version" reads the same in both languages.
    LabelVersion = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(quillon::build::kVersion), this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelVersion->setAlignment(Qt::AlignCenter);

    Label1 = new QLabel(QStringLiteral("© 2026 Quillon"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);

    Labeltousdroitsreserves = new QLabel(this);
    Labeltousdroitsreserves->setObjectName(QStringLiteral("Labeltousdroitsreserves"));
    Labeltousdroitsreserves->setAlignment(Qt::AlignCenter);

    Labelgarantinospy = new QLabel(this);
    Labelgarantinospy->setObjectName(QStringLiteral("Labelgarantinospy"));
    Labelgarantinospy->setAlignment(Qt::AlignCenter);
    Labelgarantinospy->setWordWrap(true);

    Label5 = linkLabel(QStringLiteral("Label5"), QString::fromUtf8(quillon::settings::kHomePage), this);
    Label6 = linkLabel(QStringLiteral("Label6"), QString::fromUtf8(quillon::settings::kContactMail), this);
    // No link to nowhere while the project has no address.
    Label5->setVisible(*quillon::settings::kHomePage != '\0');
    Label6->setVisible(*quillon::settings::kContactMail != '\0');

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(Label2);
    layout->addWidget(LabelVersion);
    layout->addWidget(Label1);
    layout->addWidget(Labeltousdroitsreserves);
    layout->addWidget(Labelgarantinospy);
    layout->addSpacing(6);
    layout->addWidget(Label5);
    layout->addWidget(Label6);
    layout->addSpacing(6);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);

    // Tab runs from the home page link to the contact link to OK; a hidden label takes no focus
    // and drops out of this chain.
    setTabOrder(Label5, Label6);
    setTabOrder(Label6, Button1);

    // Must come after Labeltousdroitsreserves and Labelgarantinospy are created, since applyTexts
    // writes to both.
    applyTexts();

    using quillon::gui::guarded;
    connect(Label5, &QLabel::linkActivated, this, guarded([this] { Label5Click(); }));
    connect(Label6, &QLabel::linkActivated, this, guarded([this] { Label6Click(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
}

void TFormApropos::applyTexts()
{
    using quillon::gui::displayText;
    setWindowTitle(displayText(quillon::txttitreapropos));
    Labeltousdroitsreserves->setText(displayText(quillon::txttousdroitsreserves));
    Labelgarantinospy->setText(displayText(quillon::txtgarantinospy));
}

void TFormApropos::Label5Click()
{
    if (*quillon::settings::kHomePage == '\0')
        return;
    quillon::gui::shellOpen(QUrl(QString::fromUtf8(quillon::settings::kHomePage)));
}

void TFormApropos::Label6Click()
{
    if (*quillon::settings::kContactMail == '\0')
        return;
    // The setting holds a bare address, so the mailto: scheme is added here to form a mail URL.
    quillon::gui::shellOpen(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(quillon::settings::kContactMail)));
}

void TFormApropos::Button1Click()
{
    // For a QDialog, close() goes through its close handling, which rejects the dialog, so an
    // exec() call on it returns.
    close();
}
