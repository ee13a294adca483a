#include "base/UrlText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillon {
namespace {

    // Where the authority of an address ends, for every caller that writes or sends an address
    // byte by byte: none without a scheme and "//", else up to the first "/", "?" or "#".
    TEST(UrlText, theAuthorityOfAnAbsoluteAddress)
    {
        struct Case {
            const char* url;
            std::optional<std::string> authority;
            std::size_t end;
        };
        const Case cases[] = {
            { "http://host/a", "host", 11 },
            { "http://host", "host", 11 },
            { "https://user:pw@host:8080?q#f", "user:pw@host:8080", 25 },
            { "HTTP://[::1]:80/x", "[::1]:80", 15 },
            { "http:///path", "", 7 },
            { "//host/a", std::nullopt, 0 }, // a network-path reference: no scheme
            { "/a/b?u=http://host/", std::nullopt, 0 },
            { "mailto:me@host", std::nullopt, 0 },
            { "1http://host/", std::nullopt, 0 }, // no scheme starts with a digit
            { "", std::nullopt, 0 },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.url);
            const std::optional<std::string_view> authority = urlAuthority(c.url);
            EXPECT_EQ(authority ? std::optional<std::string>(*authority) : std::nullopt, c.authority);
            EXPECT_EQ(authorityEnd(c.url), c.end);
        }
    }

    TEST(UrlText, percentSequencesWrittenAndRead)
    {
        std::string out;
        for (const int byte : { 0x00, 0x0A, 0x7F, 0xC3, 0xFF, 0x25 })
            appendPercentByte(out, static_cast<unsigned char>(byte));
        EXPECT_EQ(out, "%00%0A%7F%C3%FF%25");

        struct Case {
            const char* text;
            std::size_t at;
            int octet;
        };
        const Case sequences[] = {
            { "%41", 0, 0x41 },
            { "a%c3%A9", 1, 0xC3 },
            { "a%c3%A9", 4, 0xA9 },
            { "%4", 0, -1 }, // cut short
            { "%4g", 0, -1 },
            { "%%41", 0, -1 },
            { "x41", 0, -1 },
        };
        for (const Case& c : sequences)
            EXPECT_EQ(percentSequenceAt(c.text, c.at), c.octet) << c.text << " at " << c.at;

        // Whole sequences decode, either case; a "%" that starts none stays.
        EXPECT_EQ(percentDecoded("p%40ss%3a%3A%zz%4%"), "p@ss::%zz%4%");
        EXPECT_EQ(percentDecoded(""), "");
    }

    TEST(UrlText, encodingAsksTheCallerForEachByteAndControlsBecomeSequences)
    {
        const std::string url = "http://h\xC3\xA9/\xC3\xA9 x";
        const std::size_t hostEnd = authorityEnd(url);
        // As a request sends an address: bytes from 0x80 up kept in the host only, space encoded.
        EXPECT_EQ(percentEncoded(url,
                      [hostEnd](std::size_t i, unsigned char byte) {
                          return (byte <= 0x20 || byte >= 0x7F) && !(i < hostEnd && byte >= 0x80);
                      }),
            "http://h\xC3\xA9/%C3%A9%20x");
        EXPECT_EQ(controlsAsPercent("a\x1B[2Jb\x7F\t\n\xC3\xA9 c"), "a%1B[2Jb%7F%09%0A\xC3\xA9 c");
        EXPECT_EQ(controlsAsPercent(std::string("\0", 1)), "%00");
    }

} // namespace
} // namespace quillon
