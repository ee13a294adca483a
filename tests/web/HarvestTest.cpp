#include "web/Harvest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    using namespace std::string_literals;

    struct HarvestCase {
        const char* name;
        std::string body;
        std::vector<std::string> expected;
    };

    TEST(Harvest, followsTheHarvestRules)
    {
        const HarvestCase cases[] = {
            { "single quotes", "<a href='index.html'>", { "index.html" } },
            { "double quotes", "<a href=\"index.html\">", { "index.html" } },
            { "upper case and spaces", "<A HREF = 'a.html'>", { "a.html" } },
            { "unquoted value", "<a href=index.html>", {} },
            { "empty value", "<a href=''>", {} },
            { "any element", "<link rel='stylesheet' href='style.css'>", { "style.css" } },
            { "attribute ending in href", "<img src='p.png' data-href='q.html'>", { "q.html" } },
            { "either quote closes", "<a href=\"it's.html\">", { "it" } },
            { "mixed quote kinds", "<a href=\"a.html'>", { "a.html" } },
            { "tab before equals", "<a href\t='x.html'>", {} },
            { "tab after equals", "<a href=\t'x.html'>", {} },
            { "line breaks around equals", "<a href\r\n=\n'x.html'>", { "x.html" } },
            { "NUL counts as blank", "<a href\0=\0'x.html'>"s, { "x.html" } },
            { "plain text", "use the HREF attribute", {} },
            { "repeat in another case", "<a href='Page.html'> <a href='page.html'>", { "Page.html" } },
            { "fragment kept", "<a href='a.html#top'>", { "a.html#top" } },
            { "query kept", "<a href='go.php?a=1&amp;b=2'>", { "go.php?a=1&amp;b=2" } },
            { "spaces kept", "<a href=' a.html '>", { " a.html " } },
            { "unterminated at end", "text <a href='tail.html", { "tail.html" } },
            { "ends with href=", "text <a href=", {} },
            { "ends with href", "text href", {} },
            { "order of first appearance", "href='b' href='a' href='B' href='c' href='a'", { "b", "a", "c" } },
            { "adjacent values", "href='a'href='b'", { "a", "b" } },
            { "open quote runs to the next quote", "href='a.html href=\"b.html\"", { "a.html href=" } },
            // The search resumes after the character that failed the equals test, so an "href"
            // starting exactly there is passed over.
            { "search resumes after the failed test", "<a href href='x.html'>", {} },
            { "non-ASCII bytes copied unchanged", "href='caf\xc3\xa9.html' HREF='CAF\xc3\xa9.html'",
                { "caf\xc3\xa9.html" } },
            { "empty body", "", {} },
            { "single space", " ", {} },
        };
        for (const auto& c : cases)
            EXPECT_EQ(harvestLinks(c.body), c.expected) << c.name;
    }

    TEST(Harvest, keepsEachValueOnceInALargePage)
    {
        std::string body;
        std::vector<std::string> expected;
        for (int i = 0; i < 20000; ++i) {
            const std::string link = "page" + std::to_string(i) + ".html";
            body += "<a href=\"" + link + "\">x</a><A HREF='PAGE" + std::to_string(i) + ".HTML'>\n";
            expected.push_back(link);
        }
        EXPECT_EQ(harvestLinks(body), expected);
    }

} // namespace
} // namespace quillon
