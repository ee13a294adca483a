#include "base/LinkList.h"
#include "base/LinkSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace quillon {
namespace {

    using Texts = std::vector<std::string>;

    // n distinct texts of about `length` bytes, so that lists of them span several blocks.
    Texts numbered(int n, std::size_t length, const std::string& tag = "t")
    {
        Texts texts;
        for (int i = 0; i < n; ++i) {
            std::string text = tag + std::to_string(i) + "-";
            text.resize(std::max(length, text.size()), static_cast<char>('a' + i % 26));
            texts.push_back(text);
        }
        return texts;
    }

    TEST(LinkList, holdsTextsOfEverySizeByteForByte)
    {
        // Empty texts, NUL bytes, a text longer than a block, and enough texts to fill many blocks.
        Texts texts = { "", std::string("a\0b", 3), std::string(3u << 20, 'x'), "" };
        for (const std::string& t : numbered(5000, 300))
            texts.push_back(t);
        texts.push_back(std::string(300000, 'y'));
        const LinkList list(texts);
        EXPECT_EQ(list.size(), texts.size());
        EXPECT_TRUE(list == texts);
        EXPECT_TRUE(list.copy() == list);
    }

    TEST(LinkList, blanksRemovesAndTakesBack)
    {
        LinkList list = { "a", "b", "c", "d" };
        list.blank(1);
        list.blank(3);
        EXPECT_EQ(list, (Texts { "a", "", "c", "" }));
        list.removeBlanks();
        EXPECT_EQ(list, (Texts { "a", "c" }));
        list.push_back("tail");
        list.pop_back();
        list.push_back("e");
        EXPECT_EQ(list, (Texts { "a", "c", "e" }));
        list.clear();
        EXPECT_TRUE(list.empty());
        list.push_back("again");
        EXPECT_EQ(list, (Texts { "again" }));
    }

    TEST(LinkList, appendKeepsTheOrderWhicheverListIsLonger)
    {
        const Texts many = numbered(20000, 40, "m");
        const Texts few = { "f1", "f2" };
        struct Case {
            const char* name;
            Texts first;
            Texts second;
        };
        const Case cases[] = {
            { "few then many", few, many },
            { "many then few", many, few },
            { "into nothing", {}, many },
            { "nothing added", few, {} },
        };
        for (const Case& c : cases) {
            LinkList list(c.first);
            LinkList other(c.second);
            list.append(std::move(other));
            Texts expected = c.first;
            expected.insert(expected.end(), c.second.begin(), c.second.end());
            EXPECT_TRUE(list == expected) << c.name;
            EXPECT_TRUE(other.empty()) << c.name;
            // The list still takes texts after the blocks it took over.
            list.push_back("after");
            EXPECT_EQ(list.back(), "after") << c.name;
            EXPECT_EQ(list[list.size() - 2], expected.empty() ? "" : expected.back()) << c.name;
        }
    }

    // A scan gathers every page's short list into one: the memory follows the texts, not the pages.
    TEST(LinkList, gatheringManyShortListsHoldsAboutTheirBytes)
    {
        LinkList all;
        std::size_t textBytes = 0;
        for (int page = 0; page < 5000; ++page) {
            LinkList links({ "http://site.test/p" + std::to_string(page) + ".html", "refused.html" });
            links.blank(1);
            textBytes += links[0].size();
            all.append(std::move(links));
        }
        ASSERT_EQ(all.size(), 10000u);
        EXPECT_EQ(all[9998], "http://site.test/p4999.html");
        EXPECT_EQ(all[9999], "");
        // Blocks double up to their largest size: at most about twice the texts, never a block a page.
        EXPECT_LE(all.bytesHeld(), 2 * textBytes + 4096);
    }

    TEST(LinkList, rewriteReplacesEveryEntryInOrder)
    {
        // Many blocks, rewritten after a sort so that the entries no longer follow their blocks.
        const Texts texts = numbered(30000, 100);
        LinkList list(texts);
        list.stableSort(
            [](std::string_view a, std::string_view b) { return a.size() != b.size() ? a.size() < b.size() : a > b; });
        const Texts sorted(list.begin(), list.end());
        list.rewrite([](std::size_t i, std::string_view text) -> std::string {
            return i % 3 == 0 ? std::string() : "x/" + std::string(text);
        });
        ASSERT_EQ(list.size(), sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(list[i], i % 3 == 0 ? "" : "x/" + sorted[i]) << i;
    }

    TEST(LinkList, stableSortKeepsTheOrderOfEquals)
    {
        LinkList list = { "b", "A", "a", "B", "a" };
        auto noCase = [](std::string_view x, std::string_view y) { return std::tolower(x[0]) < std::tolower(y[0]); };
        list.stableSort(noCase);
        EXPECT_EQ(list, (Texts { "A", "a", "a", "b", "B" }));
    }

    TEST(LinkSet, findsRepeatsExactlyOrWithoutCase)
    {
        // Enough entries for the table to grow several times, each met again in another case.
        LinkList list;
        const Texts texts = numbered(50000, 12, "Page");
        for (const std::string& t : texts) {
            list.push_back(t);
            std::string lower = t;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            list.push_back(lower);
            list.push_back(t);
        }
        LinkSet exact(list, LinkSet::Compare::Exact);
        LinkSet noCase(list, LinkSet::Compare::IgnoringAsciiCase, list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Each triple: the text, its lower-case form, the text again.
            EXPECT_EQ(exact.insert(i), i % 3 != 2) << list[i];
            EXPECT_EQ(noCase.insert(i), i % 3 == 0) << list[i];
        }
        // Non-ASCII bytes are compared as they are.
        LinkList bytes = { "caf\xC3\xA9", "CAF\xC3\x89", "CAF\xC3\xA9" };
        LinkSet set(bytes, LinkSet::Compare::IgnoringAsciiCase);
        EXPECT_TRUE(set.insert(0));
        EXPECT_TRUE(set.insert(1));
        EXPECT_FALSE(set.insert(2));
    }

} // namespace
} // namespace quillon
