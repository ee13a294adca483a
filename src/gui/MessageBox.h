#pragma once

// The program's one message box: a text and an OK button, modal, returning when closed.

#include <QString>

#include <exception>

class QWidget;

namespace quillon::gui {

// Shows `text` under the title "quillon".
void showOkMessage(QWidget* parent, const QString& text);
// Shows `text` under `title`; `objectName` names the box for assistive tools and tests.
void showOkMessage(QWidget* parent, const QString& title, const QString& text, const QString& objectName);

// Shows the message of an error that ended a handler, over the active window.
void showErrorMessage(const std::exception& error);

} // namespace quillon::gui
