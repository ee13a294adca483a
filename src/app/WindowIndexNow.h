#pragma once

// The window's side of IndexNow: the key kept with the settings (and the endpoint, which tests set),
// the project of the last scan that had one, and its submission run in a thread of its own so that
// the window stays responsive through the endpoint's retries.

#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class QObject;

namespace quillon::app {

class WindowIndexNow {
public:
    WindowIndexNow() = default;
    // Ends the submission's waits and waits for its end.
    ~WindowIndexNow();
    WindowIndexNow(const WindowIndexNow&) = delete;
    WindowIndexNow& operator=(const WindowIndexNow&) = delete;

    // The key, empty when none is set; the endpoint, IndexNow's own unless the settings name another.
    static QString key();
    static void setKey(const QString& key);
    static QString endpoint();

    // A scan with the project `projectFile` of the site at `root` ended.
    void scanEnded(std::string projectFile, std::string root, bool https);
    // A key, a project, and no submission running.
    bool canSubmit() const;
    bool running() const { return m_thread.joinable(); }

    // Submits in a thread; `finished` gets the log's line on `context`'s thread once it ended.
    void submit(QObject* context, std::function<void(const std::string& line)> finished);

private:
    std::string m_projectFile;
    std::string m_root;
    bool m_https = false;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

} // namespace quillon::app
