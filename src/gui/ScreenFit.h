#pragma once

// Window sizes that fit the screen they open on.

#include <QSize>

class QWidget;

namespace quillon::gui {

// Gives `window` the size `preferred` and the minimum `minimum`, each cut to the available area of
// its screen (panels and docks excluded), and places it inside that area.
void fitToScreen(QWidget* window, QSize preferred, QSize minimum);

} // namespace quillon::gui
