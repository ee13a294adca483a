#pragma once

// The scan's file types, in one table: the window's check group, the command line's --types and the
// crawl's accepted extensions all read it.

#include <array>
#include <string>
#include <vector>

namespace quillon {

inline constexpr int kFileTypeCount = 8;
// Which types are ticked, in table order.
using FileTypes = std::array<bool, kFileTypeCount>;
// The type that accepts links without an extension (folder addresses such as /blog/).
inline constexpr int kNoExtensionType = 7;
// The six types ticked at start-up: all but "xml" and the no-extension type.
inline constexpr FileTypes kDefaultFileTypes = { true, true, true, true, true, true, false, false };

struct FileType {
    // Its name in a --types list.
    const char* name;
    // Its caption, the same in both languages; null when the language decides (`translated`).
    const char* caption;
    const std::string* translated;
    // The extensions it accepts, lower case; none for the no-extension type, a flag of its own
    // since an empty text would begin every extension.
    std::vector<std::string> extensions;
};

extern const std::array<FileType, kFileTypeCount> kFileTypeTable;

// The caption of type `type` in the language in force.
std::string fileTypeCaption(int type);

// The extensions the ticked types accept, in table order.
std::vector<std::string> extensionsFor(const FileTypes& ticked);

// The --types names, comma-separated, in table order.
std::string fileTypeNames();

} // namespace quillon
