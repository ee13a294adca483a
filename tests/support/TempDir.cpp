/*
 * Creates and removes a private temporary folder, optionally making it the working directory
 * meanwhile, and reads or writes whole files in binary.
 */
#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace quillon::test {

TempDir::TempDir(bool enter)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder with rights
    // for its owner only.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
    if (enter) {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The working directory is restored before removal, and every error here goes into ec, so the
    // destructor never throws.
    if (!m_previous.empty())
        std::filesystem::current_path(m_previous, ec);
    // Restore write rights a test may have taken away, so that removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Only folders get their rights back, because deleting an entry needs write and search
        // rights on its folder, not on the entry.
        if (it->is_directory(ec))
            std::filesystem::permissions(
                it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace quillon::test
