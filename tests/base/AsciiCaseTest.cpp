#include "base/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    TEST(AsciiCase, changesTheAsciiLettersOnly)
    {
        // "é" in UTF-8 and the bytes around the letter ranges stay as they are.
        const std::string mixed = "Aa-Zz@[`{\xc3\xa9\xc3\x89 09";
        EXPECT_EQ(asciiLower(mixed), "aa-zz@[`{\xc3\xa9\xc3\x89 09");
    }

    TEST(AsciiCase, compareNoCaseFoldsToLowerAndComparesBytesUnsigned)
    {
        struct Case {
            std::string a;
            std::string b;
            int sign;
        };
        const Case cases[] = {
            { "Page.html", "page.HTML", 0 },
            { "", "", 0 },
            { "a", "B", -1 },
            { "abc", "ab", 1 },
            { "ab", "abc", -1 },
            // Folding goes to lower case, so "_" (0x5F) and "[" (0x5B) sort before every letter.
            { "_", "A", -1 },
            { "[", "B", -1 },
            // Bytes above 0x7F compare as unsigned: after every ASCII letter.
            { "\xc3\xa9", "z", 1 },
        };
        for (const auto& c : cases) {
            const int result = compareNoCase(c.a, c.b);
            const int sign = (result > 0) - (result < 0);
            EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b;
            const int reverse = compareNoCase(c.b, c.a);
            EXPECT_EQ((reverse > 0) - (reverse < 0), -sign) << c.b << " vs " << c.a;
        }
    }

    TEST(AsciiCase, sortNoCaseIsStable)
    {
        std::vector<std::string> list = { "b.html", "A.html", "B.html", "a.html", "_x", "\xc3\xa9", "c" };
        sortNoCase(list);
        const std::vector<std::string> expected = { "_x", "A.html", "a.html", "b.html", "B.html", "c", "\xc3\xa9" };
        EXPECT_EQ(list, expected);
    }

} // namespace
} // namespace quillon
