/*
 * Keeps the IndexNow key and endpoint in a per-user INI settings file, remembers the project of
 * the last finished scan, and runs the submission on one std::thread. submit copies everything the
 * thread needs; the thread opens the project and submits, then queues a lambda on context's thread
 * that joins it and hands the result line to finished. While the work runs, m_stop is the only
 * member the two threads share besides the thread handle used in that queued join; the destructor
 * sets it and joins.
 */
#include "WindowIndexNow.h"

#include "crawl/IndexNowSubmit.h"
#include "store/Project.h"

#include <QMetaObject>
#include <QObject>
#include <QSettings>

#include <exception>
#include <memory>
#include <optional>

namespace quillon::app {

namespace {

    // Beside the scan's choices, in the user's configuration folder.
    std::unique_ptr<QSettings> settings()
    {
        // Each call opens the same settings file afresh; nothing is cached between calls.
        return std::make_unique<QSettings>(
            QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon"));
    }

    const QString kKeySetting = QStringLiteral("indexNowKey");
    const QString kEndpointSetting = QStringLiteral("indexNowEndpoint");

} // namespace

WindowIndexNow::~WindowIndexNow()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

QString WindowIndexNow::key()
{
    return settings()->value(kKeySetting).toString();
}

void WindowIndexNow::setKey(const QString& key)
{
    // An empty key removes the entry, so key() then returns an empty string and canSubmit() is
    // false.
    if (key.isEmpty())
        settings()->remove(kKeySetting);
    else
        settings()->setValue(kKeySetting, key);
}

QString WindowIndexNow::endpoint()
{
    const QString chosen = settings()->value(kEndpointSetting).toString();
    // Falls back to kIndexNowEndpoint when the setting is missing or empty.
    return chosen.isEmpty() ? QString::fromLatin1(kIndexNowEndpoint) : chosen;
}

void WindowIndexNow::scanEnded(std::string projectFile, std::string root, bool https)
{
    m_projectFile = std::move(projectFile);
    m_root = std::move(root);
    m_https = https;
}

bool WindowIndexNow::canSubmit() const
{
    // key() reads the settings file on each call.
    return !m_projectFile.empty() && !key().isEmpty() && !running();
}

void WindowIndexNow::submit(QObject* context, std::function<void(const std::string& line)> finished)
{
    if (!canSubmit())
        return;
    IndexNowChoices choices;
    choices.key = key().toStdString();
    choices.endpoint = endpoint().toStdString();
    choices.https = m_https;
    // The stop check reads the flag that the destructor sets, so that flag reaches the
    // submission's pacing.
    choices.pacing.stop = [this] { return m_stop.load(); };
    // Cleared before the thread starts, in case an earlier run was stopped.
    m_stop = false;
    // The window waits for the thread before it goes: `context` outlives it.
    m_thread
        = std::thread([this, context, choices, file = m_projectFile, root = m_root, finished = std::move(finished)] {
              std::optional<IndexNowResult> result;
              std::string failure;
              try {
                  // Opening the project inside the try lets an opening failure reach finished as
                  // its message, like any other exception.
                  Project project(file);
                  result = submitChanges(project, root, choices);
              } catch (const std::exception& e) {
                  failure = e.what();
              }
              // The line is made on the window's thread, in the language in force there.
              QMetaObject::invokeMethod(
                  context,
                  [this, result, failure, endpoint = choices.endpoint, finished] {
                      // Joined on context's thread, so running() stays true until the result is
                      // delivered and a new submit cannot start before then.
                      if (m_thread.joinable())
                          m_thread.join();
                      // The line is either the formatted result or the exception's text.
                      finished(result ? indexNowMessage(*result, endpoint) : failure);
                  },
                  Qt::QueuedConnection);
          });
}

} // namespace quillon::app
