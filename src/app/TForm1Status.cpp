// The main window's status area: what the scan is doing, on which page, how far, and the overall
// progress bar.

#include "TForm1.h"

#include "NamedControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

using quillon::gui::letValueClip;
using quillon::gui::namedLabel;

QGridLayout* TForm1::buildStatus(QWidget* central)
{
    LabelFichierencoursdescan = namedLabel("LabelFichierencoursdescan", QString(), central);
    LabelFichierencours = namedLabel("LabelFichierencours", QStringLiteral("..."), central);
    LabelPourcent = namedLabel("LabelPourcent", QStringLiteral("%"), central);
    LabelTravail = namedLabel("LabelTravail", QStringLiteral("..."), central);
    LabelTotalfichierstraites = namedLabel("LabelTotalfichierstraites", QString(), central);
    LabelTraites = namedLabel("LabelTraites", QStringLiteral("..."), central);
    letValueClip(LabelFichierencours);
    letValueClip(LabelTravail);
    letValueClip(LabelTraites);
    ProgressBarTotal = new QProgressBar(central);
    ProgressBarTotal->setObjectName(QStringLiteral("ProgressBarTotal"));
    ProgressBarTotal->setRange(0, 100);
    ProgressBarTotal->setValue(0);

    // The status lines, free to run under the right column so that a long URL or the completion
    // text shows whole.
    auto* status = new QGridLayout;
    status->setHorizontalSpacing(8);
    status->setVerticalSpacing(6);
    status->addWidget(LabelFichierencoursdescan, 0, 0);
    status->addWidget(LabelFichierencours, 0, 1);
    status->addWidget(LabelPourcent, 1, 0);
    status->addWidget(LabelTravail, 1, 1);
    status->addWidget(LabelTotalfichierstraites, 2, 0);
    status->addWidget(LabelTraites, 2, 1);
    status->setColumnStretch(1, 1);
    return status;
}
