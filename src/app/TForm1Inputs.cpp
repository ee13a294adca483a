// The main window's right column: the root address, the file types of kFileTypeTable, the errors
// box, the scan button and the sitemap buttons.

#include "TForm1.h"

#include "NamedControls.h"
#include "gui/Guarded.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using quillon::gui::guarded;
using quillon::gui::letValueClip;
using quillon::gui::namedButton;
using quillon::gui::namedLabel;

// Builds the right column, stores each widget in the form's members and returns the panel for
// buildControls to place in its grid; captions left empty here are set later by applyTexts, and
// every handler connected at the end runs through guarded.
QWidget* TForm1::buildInputs(QWidget* central)
{
    auto* rightPanel = new QWidget(central);
    rightPanel->setObjectName(QStringLiteral("panneauDroit"));
    rightPanel->setMinimumWidth(330);
    // With the Maximum horizontal policy the column never grows past its size hint, so the log
    // takes any extra width; it keeps at least 330 pixels.
    rightPanel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    LabelEntreeUrl = namedLabel("LabelEntreeUrl", QString(), rightPanel);
    LabelUrl = namedLabel("LabelUrl", QString(), rightPanel);
    // The scheme is already filled in, so the user types only the host.
    EditUrlScan = new QLineEdit(QStringLiteral("http://"), rightPanel);
    EditUrlScan->setObjectName(QStringLiteral("EditUrlScan"));
    // The label's mnemonic moves focus to the address box.
    LabelUrl->setBuddy(EditUrlScan);

    CheckGroupFichiersInclure = new QGroupBox(rightPanel);
    CheckGroupFichiersInclure->setObjectName(QStringLiteral("CheckGroupFichiersInclure"));
    auto* typesLayout = new QVBoxLayout(CheckGroupFichiersInclure);
    typesLayout->setSpacing(2);
    // One check box per file type; box i goes into slot i of CheckGroupItems and gets the object
    // name "CheckGroupFichiersInclure_i" (for example "_2"). The tab order, the saved ticks and
    // applyTexts all walk the array in this order.
    for (int i = 0; i < quillon::kFileTypeCount; ++i) {
        auto* item = new QCheckBox(QString::fromStdString(quillon::fileTypeCaption(i)), CheckGroupFichiersInclure);
        item->setObjectName(QStringLiteral("CheckGroupFichiersInclure_%1").arg(i));
        typesLayout->addWidget(item);
        CheckGroupItems[static_cast<std::size_t>(i)] = item;
    }
    CheckBoxMontreErreurs = new QCheckBox(rightPanel);
    CheckBoxMontreErreurs->setObjectName(QStringLiteral("CheckBoxMontreErreurs"));

    ButtonScan1 = namedButton("ButtonScan1", QStringLiteral("Scan"), rightPanel);
    // Being the default button, it is the one the returnPressed handler below clicks.
    ButtonScan1->setDefault(true);
    LabelSiteencours = namedLabel("LabelSiteencours", QString(), rightPanel);
    LabelSite = namedLabel("LabelSite", QStringLiteral("..."), rightPanel);
    letValueClip(LabelSite);
    ButtonCreeSitemap = namedButton("ButtonCreeSitemap", QString(), rightPanel);
    ButtonCreeSitemapEvolue = namedButton("ButtonCreeSitemapEvolue", QString(), rightPanel);
    // Both sitemap buttons start hidden. reportLeftOutAtWrite reads ButtonCreeSitemap's visibility
    // as the sign that there are sitemaps to write.
    ButtonCreeSitemap->setVisible(false);
    ButtonCreeSitemapEvolue->setVisible(false);

    // Inputs and buttons, keeping their distance to the right and bottom edges.
    auto* siteLine = new QHBoxLayout;
    siteLine->addWidget(LabelSiteencours);
    // A stretch of 1 gives the site value the rest of the line's width.
    siteLine->addWidget(LabelSite, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(LabelEntreeUrl);
    right->addSpacing(6);
    right->addWidget(LabelUrl);
    right->addWidget(EditUrlScan);
    right->addSpacing(6);
    right->addWidget(CheckGroupFichiersInclure);
    right->addWidget(CheckBoxMontreErreurs);
    right->addSpacing(6);
    right->addWidget(ButtonScan1);
    right->addLayout(siteLine);
    right->addSpacing(6);
    right->addWidget(ButtonCreeSitemap);
    right->addWidget(ButtonCreeSitemapEvolue);
    // The final stretch keeps the controls packed at the top.
    right->addStretch(1);
    rightPanel->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);

    connect(ButtonScan1, &QPushButton::clicked, this, guarded([this] { ButtonScan1Click(); }));
    // Enter in the address box starts the scan, as the default button would in a dialog.
    // During a scan the button stops it; Enter in the box does not.
    connect(EditUrlScan, &QLineEdit::returnPressed, this, guarded([this] {
        // animateClick emits clicked, so Enter takes the same path as a mouse click.
        if (!m_scanning)
            ButtonScan1->animateClick();
    }));
    connect(ButtonCreeSitemap, &QPushButton::clicked, this, guarded([this] { ButtonCreeSitemapClick(); }));
    connect(ButtonCreeSitemapEvolue, &QPushButton::clicked, this, guarded([this] { ButtonCreeSitemapEvolueClick(); }));
    return rightPanel;
}
