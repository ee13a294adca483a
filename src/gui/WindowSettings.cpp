/*
 * Keeps the window's remembered values in a per-user INI file through one QSettings object that
 * the class owns. Each getter reads its key when called and each setter writes it, so there is no
 * cache to keep in step. Readers fall back to nullopt, false or an empty string when a key is
 * missing or its value does not fit, so a first run needs no set-up. saveStartFolder also checks
 * the stored folder against the disk.
 */
#include "WindowSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace quillon::gui {

namespace {
    constexpr const char* kRootKey = "window/root";
    constexpr const char* kTypesKey = "window/types";
    constexpr const char* kErrorsKey = "window/errors";
    constexpr const char* kSizeKey = "window/size";
    constexpr const char* kSaveFolderKey = "save/folder";
} // namespace

// The organisation and application names given to QSettings choose the file's folder and name in
// the user's configuration location.
WindowSettings::WindowSettings()
    : m_settings(
        new QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quillon"), QStringLiteral("quillon")))
{
}

WindowSettings::~WindowSettings()
{
    // The header deletes copying, so this pointer is deleted exactly once.
    delete m_settings;
}

std::optional<QString> WindowSettings::rootAddress() const
{
    const QVariant value = m_settings->value(QLatin1String(kRootKey));
    // A missing key gives nullopt, while a stored empty address comes back as an empty string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void WindowSettings::setRootAddress(const QString& address)
{
    m_settings->setValue(QLatin1String(kRootKey), address);
}

std::optional<std::vector<bool>> WindowSettings::tickedTypes(std::size_t count) const
{
    const QString flags = m_settings->value(QLatin1String(kTypesKey)).toString();
    // Example with count 3: "101" gives {true, false, true}; "10" or "1x1" give nullopt, so a
    // changed list of types starts afresh.
    if (static_cast<std::size_t>(flags.size()) != count)
        return std::nullopt;
    std::vector<bool> ticked;
    for (const QChar flag : flags) {
        if (flag != QLatin1Char('0') && flag != QLatin1Char('1'))
            return std::nullopt;
        ticked.push_back(flag == QLatin1Char('1'));
    }
    return ticked;
}

void WindowSettings::setTickedTypes(const std::vector<bool>& ticked)
{
    QString flags;
    // One "0" or "1" per type, in the order tickedTypes reads them back.
    for (const bool on : ticked)
        flags.append(on ? QLatin1Char('1') : QLatin1Char('0'));
    m_settings->setValue(QLatin1String(kTypesKey), flags);
}

bool WindowSettings::showErrors() const
{
    return m_settings->value(QLatin1String(kErrorsKey), false).toBool();
}

void WindowSettings::setShowErrors(bool on)
{
    m_settings->setValue(QLatin1String(kErrorsKey), on);
}

std::optional<QSize> WindowSettings::windowSize() const
{
    const QSize size = m_settings->value(QLatin1String(kSizeKey)).toSize();
    // A missing or unreadable key converts to an invalid QSize; a zero width or height is refused
    // too.
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

void WindowSettings::setWindowSize(const QSize& size)
{
    m_settings->setValue(QLatin1String(kSizeKey), size);
}

QString WindowSettings::lastSaveFolder() const
{
    return m_settings->value(QLatin1String(kSaveFolderKey)).toString();
}

void WindowSettings::setLastSaveFolder(const QString& folder)
{
    m_settings->setValue(QLatin1String(kSaveFolderKey), folder);
}

QString WindowSettings::saveStartFolder() const
{
    // Never the working folder: from the desktop that is the hidden data folder.
    const QString last = lastSaveFolder();
    // The stored folder is checked on disk because it may have been removed since it was saved.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation can return an empty string when the platform has no such folder.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace quillon::gui
