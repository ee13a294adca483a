#pragma once

// Hands a file or an address to the desktop, which opens it with the user's default program.
// Tests replace the opener to record what would open.

#include <QUrl>

#include <functional>

namespace quillon::gui {

// Asks the desktop to open `url`; the answer says whether it could.
bool shellOpen(const QUrl& url);

using ShellOpener = std::function<bool(const QUrl&)>;
// Replaces the desktop opener; an empty function restores it.
void setShellOpenerForTesting(ShellOpener opener);

} // namespace quillon::gui
