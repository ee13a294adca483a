/*
 * Holds the single table of file types, whose row order the FileTypes ticks follow, and three
 * readers of it: a type's caption, the extensions of the ticked types, and the comma-separated
 * names of every type.
 */
#include "crawl/FileTypes.h"

#include "texts/Textes.h"

namespace quillon {

const std::array<FileType, kFileTypeCount> kFileTypeTable = { {
    { "html", "html", nullptr, { "htm", "html" } },
    { "shtml", "shtml", nullptr, { "shtm" } },
    { "php", "php", nullptr, { "php" } },
    { "asp", "asp/aspx", nullptr, { "asp", "aspx" } },
    { "perl", "perl", nullptr, { "pl" } },
    { "python", "python", nullptr, { "py" } },
    { "xml", "xml", nullptr, { "xml" } },
    { "none", nullptr, &txtsansextension, {} },
} };

std::string fileTypeCaption(int type)
{
    const FileType& fileType = kFileTypeTable.at(static_cast<std::size_t>(type));
    // A null caption means the text comes from `translated`, which only the "none" row sets; `at`
    // throws std::out_of_range for a type outside 0 to 7.
    return fileType.caption ? std::string(fileType.caption) : *fileType.translated;
}

std::vector<std::string> extensionsFor(const FileTypes& ticked)
{
    std::vector<std::string> extensions;
    for (std::size_t i = 0; i < kFileTypeTable.size(); ++i) {
        // Ticks and rows pair by index: with html and php ticked, the result is htm, html, php.
        if (ticked[i])
            extensions.insert(
                extensions.end(), kFileTypeTable[i].extensions.begin(), kFileTypeTable[i].extensions.end());
    }
    return extensions;
}

std::string fileTypeNames()
{
    std::string names;
    for (const FileType& type : kFileTypeTable)
        names += (names.empty() ? "" : ",") + std::string(type.name);
    return names;
}

} // namespace quillon
