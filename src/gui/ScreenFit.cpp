#include "ScreenFit.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace quillon::gui {

void fitToScreen(QWidget* window, QSize preferred, QSize minimum)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        window->setMinimumSize(minimum);
        window->resize(preferred);
        return;
    }
    // The frame the platform draws around the window must fit too; it is known once the window exists
    // (some window managers tell it only later, and then it counts as none).
    window->winId();
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QRect available = screen->availableGeometry().marginsRemoved(frame);
    window->setMinimumSize(minimum.boundedTo(available.size()));
    window->resize(preferred.boundedTo(available.size()));
    // Centred, so that the title bar and the buttons are on the screen. A window's position is its frame's.
    QRect placed(QPoint(), window->size());
    placed.moveCenter(available.center());
    window->move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace quillon::gui
