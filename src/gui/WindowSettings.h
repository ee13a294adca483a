#pragma once

// What the window remembers between runs, beside the scan's choices in the user's configuration
// folder (quillon.cfg keeps its one line): the last root address, the ticked types, the "show
// errors" box, the window's size and the folder of the last sitemap saved.

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QSettings;

namespace quillon::gui {

class WindowSettings {
public:
    WindowSettings();
    ~WindowSettings();
    WindowSettings(const WindowSettings&) = delete;
    WindowSettings& operator=(const WindowSettings&) = delete;

    std::optional<QString> rootAddress() const;
    void setRootAddress(const QString& address);
    // One flag per type, in the window's order; nullopt before the first save or when `count` differs.
    std::optional<std::vector<bool>> tickedTypes(std::size_t count) const;
    void setTickedTypes(const std::vector<bool>& ticked);
    bool showErrors() const;
    void setShowErrors(bool on);
    std::optional<QSize> windowSize() const;
    void setWindowSize(const QSize& size);
    QString lastSaveFolder() const;
    void setLastSaveFolder(const QString& folder);

    // Where a save dialog starts: the folder of the last sitemap saved if it is still there, else the
    // user's Documents folder if there is one, else the home folder.
    QString saveStartFolder() const;

private:
    QSettings* m_settings;
};

} // namespace quillon::gui
