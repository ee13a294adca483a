#include "QuillonApplication.h"

#include "gui/MessageBox.h"

#include "BuildInfo.h"

#include <exception>

QuillonApplication::QuillonApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quillon"));
    setApplicationVersion(QString::fromLatin1(quillon::build::kVersion));
    // Lets the desktop match the windows with the installed entry and its icon.
    setDesktopFileName(QString::fromLatin1(quillon::build::kAppId));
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
