/*
 * Writes a finished sitemap document to its file in one piece, gzip-compressing it whole in memory
 * first when the name ends in ".gz".
 */
#include "sitemap/SitemapFile.h"

#include "sitemap/FileWriter.h"
#include "sitemap/Gzip.h"
#include "sitemap/SitemapDocument.h"

namespace quillon {

void writeSitemapFile(const std::string& name, std::string_view document)
{
    if (isGzipName(name))
        writeFileAtomically(name, gzipCompress(document));
    else
        writeFileAtomically(name, document);
}

} // namespace quillon
