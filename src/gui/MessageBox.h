#pragma once

// The program's one message box: an icon, a text and an OK button under the program's name, modal,
// returning when closed.

#include <QMessageBox>
#include <QString>

#include <exception>

class QWidget;

namespace quillon::gui {

// The title of every message box.
inline constexpr const char* kMessageTitle = "Quillon";

// Shows `text` with the standard `icon` that says what kind of message it is.
void showOkMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon);
// The same, `objectName` naming the box for assistive tools and tests.
void showOkMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon, const QString& objectName);

// Shows the message of an error that ended a handler, over the active window.
void showErrorMessage(const std::exception& error);

} // namespace quillon::gui
