#pragma once

// One window per working folder and user. The first window of a folder listens on a local socket
// named after the user and the folder; a later start finds it there. From the desktop (one data
// folder) the later start asks it to come to the front and ends; from a terminal in the same folder
// it opens, but leaves the store to the first. Windows of other folders never meet.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // For the windows working in `folder`.
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Whether another window of the folder answers; when it does and `askToRaise`, it is asked to
    // come to the front.
    bool reachRunning(bool askToRaise);
    // Takes the folder for this window when no other answers; true when this window holds it now
    // (also when it already did).
    bool hold();
    bool holding() const;
    // Run when a later start asks this window to come to the front.
    void setRaiseHandler(std::function<void()> handler) { m_raise = std::move(handler); }

    const QString& folder() const { return m_folder; }
    // The socket's path: in the user's runtime folder when there is one, named after the user and
    // the folder.
    static QString socketName(const QString& folder);

    // The instance of this run, when main made one; the window asks it before touching the store.
    static SingleInstance* current();
    static void setCurrent(SingleInstance* instance);

private:
    QString m_folder;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_raise;
};
