/*
 * Decides whether the store in the current folder can be used. It checks first that the folder
 * (and the store file, when it exists) can be written, then that this window can hold the folder,
 * and only then has the crawler create its table. Each refusal comes back as a message in the
 * current language that names the folder in native form. Store-busy and foreign-store errors pass
 * through to the caller.
 */
#include "StoreGate.h"

#include "SingleInstance.h"
#include "base/Settings.h"
#include "crawl/Crawler.h"
#include "gui/WindowTexts.h"
#include "store/StoreError.h"

#include <QDir>
#include <QString>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quillon::app {

namespace {
    QString folderShown()
    {
        return QDir::toNativeSeparators(QDir::currentPath());
    }

    // The engine writes its journal beside the store: the folder itself must be writable.
    std::optional<QString> whyNotWritable()
    {
        // When the folder is denied or read-only, the user sees the translated message. Any other
        // errno gives the system's own text.
        if (::access(".", W_OK) != 0)
            return errno == EACCES || errno == EROFS ? QString::fromUtf8(gui::windowTexts().folderReadOnly)
                                                     : QString::fromLocal8Bit(std::strerror(errno));
        // A store file that does not exist yet is not refused. The errno used comes from the
        // failed W_OK check.
        if (::access(settings::kStoreFile, F_OK) == 0 && ::access(settings::kStoreFile, W_OK) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }

    std::string unavailable(const QString& reason)
    {
        // The first placeholder gets the folder and the second gets the reason.
        return QString::fromUtf8(gui::windowTexts().storeUnavailable).arg(folderShown(), reason).toStdString();
    }
} // namespace

std::optional<std::string> prepareStore(Crawler& crawler)
{
    if (const std::optional<QString> reason = whyNotWritable())
        return unavailable(*reason);
    SingleInstance* instance = SingleInstance::current();
    // When main made no instance, no other window is checked for.
    if (instance != nullptr && !instance->hold())
        return QString::fromUtf8(gui::windowTexts().storeHeldElsewhere).arg(folderShown()).toStdString();
    try {
        crawler.creetable();
    } catch (const StoreBusyError&) {
        throw;
    } catch (const ForeignStoreError&) {
        throw;
    } catch (const StoreError& error) {
        // The engine's words are the reason; the folder says where.
        return unavailable(QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

} // namespace quillon::app
