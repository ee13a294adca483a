// The main window's remembered state, apart from its controls and the scan.

#include "TForm1.h"

#include "gui/ScreenFit.h"
#include "gui/WindowSettings.h"

#include <QCheckBox>
#include <QLineEdit>

void TForm1::restoreWindowSettings()
{
    const quillon::gui::WindowSettings settings;
    if (const std::optional<QString> root = settings.rootAddress())
        EditUrlScan->setText(*root);
    if (const std::optional<std::vector<bool>> ticked = settings.tickedTypes(CheckGroupItems.size())) {
        for (std::size_t i = 0; i < CheckGroupItems.size(); ++i)
            CheckGroupItems[i]->setChecked((*ticked)[i]);
    }
    CheckBoxMontreErreurs->setChecked(settings.showErrors());
    if (const std::optional<QSize> size = settings.windowSize())
        // Cut to the screen it opens on now, which may be smaller than the last one.
        quillon::gui::fitToScreen(this, *size, minimumSize());
}

void TForm1::keepWindowSettings()
{
    quillon::gui::WindowSettings settings;
    settings.setRootAddress(EditUrlScan->text());
    std::vector<bool> ticked;
    for (const QCheckBox* item : CheckGroupItems)
        ticked.push_back(item->isChecked());
    settings.setTickedTypes(ticked);
    settings.setShowErrors(CheckBoxMontreErreurs->isChecked());
    settings.setWindowSize(size());
}
