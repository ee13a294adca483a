#pragma once

// Controls named as the window's design names them, so that tests and assistive tools find them.

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace quillon::gui {

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent);
QPushButton* namedButton(const char* name, const QString& text, QWidget* parent);
// A label that shows a value of any length (a URL, a status) without widening the window.
void letValueClip(QLabel* label);

} // namespace quillon::gui
