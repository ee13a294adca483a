/*
 * Checks contentFingerprint, a number standing for a page's readable content, and parseablePrefix,
 * which cuts HTML down to what the parser is given. The fingerprint must not move when the header,
 * footer, nav, aside, scripts, styles, comments, markup or white space change. It must move when
 * words, their order, the title or text outside those frames change. It must also give a pinned
 * value on every run and give bounded results for hostile nesting. parseablePrefix keeps ordinary
 * pages whole and stops where nesting passes kParsedDepth or where the page passes kParsedBytes.
 */
#include "web/ContentFingerprint.h"
#include "web/GumboDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

    // Every case page gets the same doctype, head and title, so cases differ only in their body.
    std::string page(const std::string& body)
    {
        return "<!DOCTYPE html><html><head><title>Guide</title></head><body>" + body + "</body></html>";
    }

    TEST(ContentFingerprint, staysWhenOnlyTheFrameOrTheWhiteSpaceChanges)
    {
        struct Case {
            const char* what;
            std::string before;
            std::string after;
            bool same;
        };
        const std::string text = "<main><h1>Install</h1><p>Run the installer, then restart.</p></main>";
        // same tells whether the two fingerprints must be equal; collapsing white space still
        // keeps a gap between words, as "words joined" shows, and text equal to the footer's still
        // counts once it sits outside the footer.
        const Case cases[] = {
            { "a visit counter in the footer", page(text + "<footer>Visits: 1041</footer>"),
                page(text + "<footer>Visits: 1042</footer>"), true },
            { "the date in the header", page("<header>Thursday 17 December</header>" + text),
                page("<header>Friday 18 December</header>" + text), true },
            { "the menu and a side box", page("<nav><a href=/a>A</a></nav>" + text + "<aside>Hot: x</aside>"),
                page("<nav><a href=/b>B</a><a href=/c>C</a></nav>" + text + "<aside>Hot: y</aside>"), true },
            { "a script and a style", page(text + "<script>var t = 1;</script><style>p{color:red}</style>"),
                page(text + "<script>var t = 2;</script><style>p{color:blue}</style>"), true },
            { "a comment", page(text + "<!-- built 10:04 -->"), page(text + "<!-- built 10:05 -->"), true },
            { "reordered white space", page("<main><h1>Install</h1><p>Run the installer, then restart.</p></main>"),
                page("\n  <main>\n\t<h1> Install </h1>\n   <p>Run  the\ninstaller,   then restart.</p>\n</main>\n"),
                true },
            { "attributes and markup around the same words", page("<p class=a>Run the installer</p>"),
                page("<div id=x><p class=b style='x'>Run the installer</p></div>"), true },
            { "a real change of one word", page(text),
                page("<main><h1>Install</h1><p>Run the installer, then reboot.</p></main>"), false },
            { "words joined", page("<p>Run the installer</p>"), page("<p>Run theinstaller</p>"), false },
            { "a word moved", page("<p>first second</p>"), page("<p>second first</p>"), false },
            { "a paragraph added", page(text), page(text + "<p>New</p>"), false },
            { "the title", page(text), "<html><head><title>Other</title></head><body>" + text + "</body></html>",
                false },
            { "text outside the frame next to it", page(text + "<footer>x</footer>"),
                page(text + "<p>x</p><footer>x</footer>"), false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Only equality of the two values is checked here, not the values themselves.
            EXPECT_EQ(contentFingerprint(c.before) == contentFingerprint(c.after), c.same);
        }
    }

    TEST(ContentFingerprint, isTheSameValueOnEveryRunAndCopesWithAnyBytes)
    {
        // A project keeps fingerprints across runs and machines: the value itself must not move.
        EXPECT_EQ(contentFingerprint(page("<p>Hello</p>")), 9098704635623483307ULL);
        // A bare title and paragraph with no doctype, html, head or body give the same value as
        // the full page, so only the title and the body text count.
        EXPECT_EQ(contentFingerprint(page("<p>Hello</p>")), contentFingerprint("<title>Guide</title><p>Hello</p>"));
        // An empty input and a document holding only a comment fingerprint the same, while a
        // single character of text changes the value.
        EXPECT_EQ(contentFingerprint(""), contentFingerprint("<html><!-- nothing --></html>"));
        EXPECT_NE(contentFingerprint(""), contentFingerprint("x"));
        std::string nested;
        // 200 levels of unclosed div and p are within the depth that is read, so the text counts
        // as one plain paragraph.
        for (int i = 0; i < 200; ++i)
            nested += "<div><p>";
        EXPECT_EQ(contentFingerprint(nested + "deep"), contentFingerprint("<p>deep</p>"));
        // Hostile nesting is read up to the depth a parser goes through quickly, the same way every time.
        std::string deep;
        std::string formatting;
        // 200000 unclosed divs, and separately 200000 unclosed b tags, go far past the depth that
        // is read.
        for (int i = 0; i < 200000; ++i) {
            deep += "<div>";
            formatting += "<b>";
        }
        // The text sits beyond the cut, so nothing is read and the value equals the empty input's.
        EXPECT_EQ(contentFingerprint(deep + "deep"), contentFingerprint(""));
        // The paragraph before the run of b tags still counts, and the text after the run does
        // not.
        EXPECT_EQ(contentFingerprint("<p>x</p>" + formatting + "deep"), contentFingerprint("x"));
        // The length 12 is given explicitly so the leading NUL does not end the string; for such
        // bytes the test only demands that the result repeats.
        const std::string binary("\0\xff\xfe<p>\x80 x</p>", 12);
        EXPECT_EQ(contentFingerprint(binary), contentFingerprint(binary));
    }

    TEST(GumboDocument, parsesOrdinaryPagesWholeAndCutsHostileNestingWhereItStarts)
    {
        struct Case {
            std::string html;
            // kept is the expected length of the prefix that parseablePrefix returns for html.
            std::size_t kept;
        };
        std::string open;
        // open nests spans exactly kParsedDepth deep, the most that is kept.
        for (int i = 0; i < kParsedDepth; ++i)
            open += "<span>";
        std::string flat;
        for (int i = 0; i < 5000; ++i)
            flat += "<div><p>a<br><img src=x></div><li>b";
        const std::string script = "<script>" + std::string(2000, '<') + "</script>";
        const Case cases[] = {
            { flat, flat.size() },
            { open + "</span><i>x</i>", open.size() + 15 },
            { open + "text<em>", open.size() + 4 },
            { "<!--" + open + "<em>-->" + open + "<em>", 4 + open.size() + 7 + open.size() },
            { script + open + "<em>", script.size() + open.size() },
            { std::string(kParsedBytes + 10, 'x'), kParsedBytes },
        };
        for (const Case& c : cases)
            EXPECT_EQ(parseablePrefix(c.html).size(), c.kept);
    }

} // namespace
} // namespace quillon
