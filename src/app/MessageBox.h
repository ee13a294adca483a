#pragma once

// The program's one message box: a text and an OK button, modal, returning when closed.

#include <QString>

class QWidget;

namespace quillon::gui {

void showOkMessage(QWidget* parent, const QString& text);

} // namespace quillon::gui
