/*
 * Compresses four inputs with gzipCompress (empty, a short document, a large repetitive sitemap
 * text and an arithmetic byte mix), checks the gzip header, and requires the test's gunzip to give
 * the same bytes back; the large text must shrink below a fifth.
 */
#include "sitemap/Gzip.h"

#include "Gunzip.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

    TEST(Gzip, aReaderGetsTheSameBytesBack)
    {
        std::string large;
        for (int i = 0; i < 200000; ++i)
            large
                += "  <url>\r\n     <loc>http://site.test/page" + std::to_string(i * 7919 % 100003) + ".html</loc>\r\n";
        std::string binary;
        for (int i = 0; i < 70000; ++i)
            binary += static_cast<char>((i * 2654435761u) >> 13);
        for (const std::string& bytes : { std::string(), std::string("<urlset/>\r\n"), large, binary }) {
            const std::string compressed = gzipCompress(bytes);
            // A gzip stream has a 10-byte header and an 8-byte trailer, so even empty input gives
            // at least 18 bytes.
            ASSERT_GE(compressed.size(), 18u);
            EXPECT_EQ(compressed.substr(0, 3), "\x1f\x8b\x08"); // gzip magic, deflate
            EXPECT_EQ(test::gunzip(compressed), bytes);
        }
        EXPECT_LT(gzipCompress(large).size(), large.size() / 5);
    }

} // namespace
} // namespace quillon
