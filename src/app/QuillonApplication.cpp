#include "QuillonApplication.h"

#include "gui/MessageBox.h"

#include "BuildInfo.h"

#include <QIcon>

#include <exception>

QuillonApplication::QuillonApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quillon"));
    setApplicationVersion(QString::fromLatin1(quillon::build::kVersion));
    // Lets the desktop match the windows with the installed entry and its icon.
    setDesktopFileName(QString::fromLatin1(quillon::build::kAppId));
    // Some window managers read the icon from the window (_NET_WM_ICON) only.
    QIcon icon;
    for (const char* size : { "48x48", "256x256" })
        icon.addFile(
            QStringLiteral(":/icons/%1/%2.png").arg(QLatin1String(size), QLatin1String(quillon::build::kAppId)));
    setWindowIcon(QIcon::fromTheme(QString::fromLatin1(quillon::build::kAppId), icon));
}

bool QuillonApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        quillon::gui::showErrorMessage(error);
    }
    return false;
}
