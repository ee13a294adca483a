/*
 * Checks harvestLinks, which scans raw page bytes for attributes whose names end in "href" and
 * have a quoted value. It returns each link once, in order of first appearance. Values are decoded
 * for character references, trimmed of spaces, and stripped of tabs and line breaks. Repeats are
 * dropped regardless of letter case. The overload taking a LinkList also fills that list with each
 * link's text, taken from an a element's content or else from an image or area alt.
 */
#include "web/Harvest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

    using namespace std::string_literals;

    // A named page body and the exact list it must yield, shared by the link tests and the link
    // text tests.
    struct HarvestCase {
        const char* name;
        std::string body;
        std::vector<std::string> expected;
    };

    TEST(Harvest, followsTheHarvestRules)
    {
        // An unquoted or empty value yields nothing, and blanks around the equals sign may be
        // spaces, CR, LF or NUL but not a tab.
        const HarvestCase cases[] = {
            { "single quotes", "<a href='index.html'>", { "index.html" } },
            { "double quotes", "<a href=\"index.html\">", { "index.html" } },
            { "upper case and spaces", "<A HREF = 'a.html'>", { "a.html" } },
            { "unquoted value", "<a href=index.html>", {} },
            { "empty value", "<a href=''>", {} },
            { "any element", "<link rel='stylesheet' href='style.css'>", { "style.css" } },
            { "attribute ending in href", "<img src='p.png' data-href='q.html'>", { "q.html" } },
            // Only the opening kind of quote closes a value, as in HTML.
            { "other quote kind inside", "<a href=\"it's.html\">", { "it's.html" } },
            { "double quote inside single", "<a href='say\"hi\".html'>", { "say\"hi\".html" } },
            { "other kind does not close", "<a href=\"a.html'>", { "a.html'>" } },
            { "tab before equals", "<a href\t='x.html'>", {} },
            { "tab after equals", "<a href=\t'x.html'>", {} },
            { "line breaks around equals", "<a href\r\n=\n'x.html'>", { "x.html" } },
            { "NUL counts as blank", "<a href\0=\0'x.html'>"s, { "x.html" } },
            { "plain text", "use the HREF attribute", {} },
            { "repeat in another case", "<a href='Page.html'> <a href='page.html'>", { "Page.html" } },
            { "fragment kept", "<a href='a.html#top'>", { "a.html#top" } },
            // Character references are decoded, as a browser does before following the link.
            { "query with &amp;", "<a href='go.php?a=1&amp;b=2'>", { "go.php?a=1&b=2" } },
            // Spaces around a value are not part of the link; tabs and line breaks inside are dropped.
            { "spaces trimmed", "<a href=' a.html '>", { "a.html" } },
            { "unterminated at end", "text <a href='tail.html", { "tail.html" } },
            { "ends with href=", "text <a href=", {} },
            { "ends with href", "text href", {} },
            { "order of first appearance", "href='b' href='a' href='B' href='c' href='a'", { "b", "a", "c" } },
            { "adjacent values", "href='a'href='b'", { "a", "b" } },
            { "open quote runs to the next quote of its kind", "href='a.html href=\"b.html\" x='",
                { "a.html href=\"b.html\" x=" } },
            { "unclosed runs to the end", "href='a.html href=\"b.html\"", { "a.html href=\"b.html\"" } },
            // The search resumes after the character that failed the equals test, so an "href"
            // starting exactly there is passed over.
            { "search resumes after the failed test", "<a href href='x.html'>", {} },
            { "non-ASCII bytes copied unchanged", "href='caf\xc3\xa9.html' HREF='CAF\xc3\xa9.html'",
                { "caf\xc3\xa9.html" } },
            { "empty body", "", {} },
            { "blank value", "href=' \t\r\n\f'", {} },
            { "repeat after cleaning", "href='a.html' href=' A.html\t' href='a&#46;html'", { "a.html" } },
            { "single space", " ", {} },
        };
        for (const auto& c : cases)
            EXPECT_EQ(harvestLinks(c.body), c.expected) << c.name;
    }

    // Checks how a single value is decoded, one case at a time.
    TEST(Harvest, decodesCharacterReferencesAndTrims)
    {
        struct Case {
            std::string value;
            std::string link;
        };
        // Among the named references, amp, lt, gt, quot and apos are decoded, while &nbsp; and the
        // upper-case &AMP; are not; numeric ones take decimal or x/X hex and become UTF-8 only for
        // a valid code point, so 0, a surrogate, anything above 0x10FFFF or a reference missing
        // its semicolon stays as written. Decoding is one pass, so "&amp;amp;" gives "&amp;", and
        // a form feed inside a value is kept although it is trimmed at the edges.
        const Case cases[] = {
            { "a&amp;b.html", "a&b.html" },
            { "&lt;&gt;&quot;&apos;", "<>\"'" },
            { "caf&#233;.html", "caf\xC3\xA9.html" },
            { "caf&#xE9;.html", "caf\xC3\xA9.html" },
            { "caf&#XE9;.html", "caf\xC3\xA9.html" },
            { "&#x20AC;", "\xE2\x82\xAC" },
            { "&#x1F600;", "\xF0\x9F\x98\x80" },
            { "&#0065;", "A" },
            // Not a reference this harvest knows, or not a valid code point: kept as written.
            { "a&b.html", "a&b.html" },
            { "a&amp b.html", "a&amp b.html" },
            { "&AMP;", "&AMP;" },
            { "&nbsp;x", "&nbsp;x" },
            { "&#;", "&#;" },
            { "&#x;", "&#x;" },
            { "&#0;", "&#0;" },
            { "&#xD800;", "&#xD800;" },
            { "&#x110000;", "&#x110000;" },
            { "&#99999999999999999999;", "&#99999999999999999999;" },
            { "&#65", "&#65" },
            { "&amp;amp;", "&amp;" },
            // Decoding comes before trimming: an encoded space at the edge goes too.
            { "&#32;a.html&#x20;", "a.html" },
            { "\f\t a b.html \r\n", "a b.html" },
            { "a\tb\r\nc.html", "abc.html" },
            { "a\fb.html", "a\fb.html" },
        };
        // Each value is wrapped in a double-quoted href, so a decoded or literal single quote
        // stays part of the value.
        for (const Case& c : cases)
            EXPECT_EQ(harvestLinks("<a href=\"" + c.value + "\">"), std::vector<std::string> { c.link }) << c.value;
    }

    TEST(Harvest, givesEachLinkItsText)
    {
        const std::string long300(300, 'x');
        const std::string eAcute = "\xC3\xA9";
        std::string accents;
        for (int i = 0; i < 150; ++i)
            accents += eAcute;
        // Link text has its white space collapsed and trimmed, its tags dropped and its references
        // decoded; an alt is used only when there is no text, and a link's text ends at its
        // closing tag or at the next link.
        const HarvestCase cases[] = {
            { "plain text", "<a href='a.html'>About us</a>", { "About us" } },
            { "spaces collapsed and trimmed", "<a href='a.html'>\n  About \t\r\n us  </a>", { "About us" } },
            { "tags left out", "<a href='a.html'><b>Bold</b> and <i>it</i></a>", { "Bold and it" } },
            { "references decoded", "<a href='a.html'>Tom &amp; Jerry &#x2014; &lt;3</a>",
                { "Tom & Jerry \xE2\x80\x94 <3" } },
            { "image alt when no text", "<a href='a.html'><img src='a.png' alt=\"The logo\"></a>", { "The logo" } },
            { "text wins over the alt", "<a href='a.html'><img alt='logo'> Home</a>", { "Home" } },
            { "area alt", "<map><area shape='rect' href='a.html' alt='Zone'></map>", { "Zone" } },
            { "other elements have none", "<link rel='next' href='a.html'><base href='b/'>", { "", "" } },
            { "attribute after others", "<a class=\"x>y\" href='a.html' title='t'>Go</a>", { "Go" } },
            { "unclosed link ends at the next", "<a href='a.html'>One <a href='b.html'>Two</a>", { "One", "Two" } },
            { "empty link", "<a href='a.html'></a>", { "" } },
            { "upper case tags", "<A HREF='a.html'>Up</A>", { "Up" } },
            { "not an a tag", "<abbr href='a.html'>No</abbr>", { "" } },
            // A repeated link keeps the text of its first appearance.
            { "first text wins", "<a href='a.html'>First</a><a href='A.html'>Second</a>", { "First" } },
            { "cut at 200 characters", "<a href='a.html'>" + long300 + "</a>", { std::string(200, 'x') } },
            { "cut between characters", "<a href='a.html'>" + accents + accents + "</a>",
                { accents + accents.substr(0, 100) } },
            { "end of the text", "<a href='a.html'>Tail", { "Tail" } },
        };
        for (const auto& c : cases) {
            LinkList texts;
            // The overload with texts must return the same links as the plain one, and texts must
            // match the expected list entry for entry.
            const LinkList links = harvestLinks(c.body, texts);
            EXPECT_EQ(links, harvestLinks(c.body)) << c.name;
            EXPECT_EQ(texts, c.expected) << c.name;
        }
    }

    // 20000 links, each repeated in upper case, must come out once each in their lower-case first
    // form, checking repeats are dropped across a large page.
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
