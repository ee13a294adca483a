// The language file reader over any file content, read from a real file.

#include "FuzzCheck.h"

#include "texts/LanguageFile.h"
#include "texts/Textes.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One temporary file for the whole run, removed at once and reached through its descriptor, so that
// nothing stays behind however the run ends. In memory where the system offers it: a disk file
// rewritten from empty is flushed at each close (ext4), a thousand times slower.
int configDescriptor()
{
    static const int fd = [] {
        std::string name
            = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/quillon-fuzz-cfg-XXXXXX";
        const int made = ::mkstemp(name.data());
        quillon::fuzz::check(made >= 0, "cannot create the temporary file");
        ::unlink(name.c_str());
        return made;
    }();
    return fd;
}

const std::string& configFile()
{
    static const std::string path = "/proc/self/fd/" + std::to_string(configDescriptor());
    return path;
}

void writeWhole(const std::uint8_t* data, std::size_t size)
{
    const int fd = configDescriptor();
    quillon::fuzz::check(::ftruncate(fd, static_cast<off_t>(size)) == 0, "cannot size the temporary file");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        quillon::fuzz::check(n > 0, "cannot write the temporary file");
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    using fuzz::check;
    writeWhole(data, size);
    const std::string word = lireLangue(configFile());

    // The word is the first line, up to the first CR or LF, untrimmed.
    const std::string content(reinterpret_cast<const char*>(data), size);
    check(word == content.substr(0, content.find_first_of("\r\n")), "the word is not the file's first line");

    const bool known = chargeLangue(word);
    check(known == (word == kFrancais || word == kEnglish), "a word is taken for a language it does not name");
    check(!txtquitter.empty() && !txtscanencours.empty(), "a set was not loaded whole");
    return 0;
}
