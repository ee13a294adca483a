/*
 * Sends open requests to QDesktopServices unless a test has installed a replacement opener.
 */
#include "ShellOpen.h"

#include <QDesktopServices>

namespace quillon::gui {

namespace {
    ShellOpener& testOpener()
    {
        static ShellOpener opener;
        return opener;
    }
} // namespace

bool shellOpen(const QUrl& url)
{
    // An empty std::function tests false, so the desktop opener is used.
    if (testOpener())
        return testOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setShellOpenerForTesting(ShellOpener opener)
{
    testOpener() = std::move(opener);
}

} // namespace quillon::gui
