#pragma once

// The application object. Its event delivery is the general error handling: an exception that
// leaves an event handler is caught here, its message shown with an OK button, and the loop goes on.

#include <QApplication>

class QuillonApplication : public QApplication {
    Q_OBJECT
public:
    QuillonApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
