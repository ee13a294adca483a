#pragma once

// A fresh folder under the system temporary folder, removed with everything in it at the end.
// Optionally made the current working directory for its lifetime.

#include <filesystem>
#include <string>

namespace quillon::test {

class TempDir {
public:
    explicit TempDir(bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

// Whole-file helpers for fixtures and checks.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace quillon::test
