#include "QuillonApplication.h"

#include "gui/MessageBox.h"

#include <exception>

QuillonApplication::QuillonApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quillon"));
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
