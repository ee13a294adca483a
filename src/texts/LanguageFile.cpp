#include "texts/LanguageFile.h"

#include "base/AtomicFile.h"
#include "base/FileDescriptor.h"
#include "texts/Textes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace quillon {

namespace {

    [[noreturn]] void fail(const std::string& path, const char* action, int error)
    {
        throw LanguageFileError(error, "Cannot " + std::string(action) + " \"" + path + "\": " + std::strerror(error));
    }

} // namespace

std::string lireLangue(const std::string& path)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno != ENOENT)
            fail(path, "open", errno);
        ecrireLangue(path, kFrancais);
        return kFrancais;
    }
    std::string line;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(path, "read", errno);
        }
        if (n == 0)
            return line;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\r' || buffer[i] == '\n')
                return line;
            line.push_back(buffer[i]);
        }
    }
}

void ecrireLangue(const std::string& path, const std::string& langue)
{
    try {
        writeFileAtomically(path, langue + "\r\n");
    } catch (const FileWriteError& e) {
        throw LanguageFileError(e.code(), e.what());
    }
}

bool chargeLangue(const std::string& word)
{
    if (word == kEnglish) {
        chargeanglais();
        return true;
    }
    chargefrancais();
    return word == kFrancais;
}

std::string localeLanguage()
{
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return std::string_view(value).starts_with("fr") ? kFrancais : kEnglish;
    }
    return kEnglish;
}

} // namespace quillon
