#pragma once

// Qt's own texts (the standard buttons, the file dialog) in the language in force, so that a
// French interface has no English save dialog. Without Qt's translation files nothing changes.

#include <string>

namespace quillon::gui {

// Puts Qt's translation for `langue` ("francais" or "english") in force; does nothing when it is
// already in force. English is Qt's own language.
void applyQtTranslation(const std::string& langue);

} // namespace quillon::gui
