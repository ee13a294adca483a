#include "sitemap/Gzip.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

namespace quillon {
namespace {

    // Inflates one gzip member the way any reader would; fails the test on a damaged stream.
    std::string gunzip(const std::string& compressed)
    {
        z_stream stream {};
        EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        stream.avail_in = static_cast<uInt>(compressed.size());
        std::string out;
        char buffer[16384];
        int result = Z_OK;
        while (result == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = inflate(&stream, Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - stream.avail_out);
        }
        EXPECT_EQ(result, Z_STREAM_END);
        EXPECT_EQ(stream.avail_in, 0u) << "bytes after the gzip member";
        inflateEnd(&stream);
        return out;
    }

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
            ASSERT_GE(compressed.size(), 18u);
            EXPECT_EQ(compressed.substr(0, 3), "\x1f\x8b\x08"); // gzip magic, deflate
            EXPECT_EQ(gunzip(compressed), bytes);
        }
        EXPECT_LT(gzipCompress(large).size(), large.size() / 5);
    }

} // namespace
} // namespace quillon
