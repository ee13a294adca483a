#include "store/UrlKeySet.h"
#include "store/StoreError.h"
#include "store/UrlStore.h"

#include "TempDir.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

using quillon::LinkList;
using quillon::StoreError;
using quillon::UrlKeySet;
using quillon::UrlStore;
using quillon::test::TempDir;

namespace {

using Answer = UrlKeySet::Answer;

// Sets the cap of the key sets made while it lives.
class CapForTests {
public:
    explicit CapForTests(std::size_t cap) { UrlKeySet::setDefaultCapForTests(cap); }
    ~CapForTests() { UrlKeySet::setDefaultCapForTests(0); }
    CapForTests(const CapForTests&) = delete;
    CapForTests& operator=(const CapForTests&) = delete;
};

TEST(UrlKeySetTest, HoldsManyKeysAndFoldsAsciiLettersOnly)
{
    UrlKeySet set;
    // Enough keys for every shard to grow several times.
    constexpr int kKeys = 60000;
    for (int i = 0; i < kKeys; ++i)
        set.add("http://example.org/page" + std::to_string(i) + ".html");
    set.add("http://example.org/page7.html");
    set.add("HTTP://EXAMPLE.ORG/PAGE7.HTML");
    EXPECT_EQ(set.size(), static_cast<std::size_t>(kKeys));
    EXPECT_FALSE(set.full());
    for (int i = 0; i < kKeys; ++i) {
        ASSERT_EQ(set.find("http://example.org/PAGE" + std::to_string(i) + ".html"), Answer::Yes) << i;
        ASSERT_EQ(set.find("http://example.org/page" + std::to_string(i + kKeys) + ".html"), Answer::No) << i;
    }
}

TEST(UrlKeySetTest, PastTheCapAnswersMaybeForWhatItDoesNotHold)
{
    UrlKeySet set(2);
    set.add("http://example.org/a");
    set.add("http://example.org/b");
    EXPECT_FALSE(set.full());
    EXPECT_EQ(set.find("http://example.org/c"), Answer::No);
    set.add("http://example.org/B"); // held already: no room needed
    EXPECT_FALSE(set.full());
    set.add("http://example.org/c");
    EXPECT_TRUE(set.full());
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.find("http://example.org/A"), Answer::Yes);
    EXPECT_EQ(set.find("http://example.org/c"), Answer::Maybe);
    EXPECT_EQ(set.find("http://example.org/d"), Answer::Maybe);
}

// The store's lookup, with its keys kept, against the lookup's own query on a second connection.
class KeptLookupTest : public ::testing::TestWithParam<std::size_t> {
protected:
    bool queried(const std::string& url)
    {
        SQLite::Database db(file, SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT 1 FROM Urls WHERE UPPER(Url)=UPPER(?) LIMIT 1");
        query.bind(1, url);
        return query.executeStep();
    }

    // Every probe answered alike by the store and the query; `expected` is how many are stored.
    void expectAgreement(const std::vector<std::string>& probes, std::size_t expected)
    {
        std::size_t stored = 0;
        for (const std::string& probe : probes) {
            const bool answer = store.isStored(probe);
            EXPECT_EQ(answer, queried(probe)) << '"' << probe << '"';
            stored += answer ? 1 : 0;
        }
        EXPECT_EQ(stored, expected);
    }

    CapForTests cap { GetParam() };
    TempDir dir;
    std::string file = dir.file("quillon.s3db");
    UrlStore store { file };
};

TEST_P(KeptLookupTest, AnswersAsTheQuery)
{
    store.creetable();
    const std::vector<std::string> stored = {
        "http://example.org/A.html",
        "http://example.org/\xC3\xA9t\xC3\xA9.html",
        "http://example.org/\xE9t\xE9",
        "http://example.org/@[`{",
        std::string("http://example.org/a\0b.html", 27),
        "",
        "abcdefg",
        "abcdefgh",
        "http://example.org/page.html",
        "http://example.org/page.html",
    };
    store.insertPending(stored);
    store.insertPending({ "http://example.org/PAGE.html" });
    expectAgreement(
        {
            "http://example.org/a.html",
            "HTTP://EXAMPLE.ORG/A.HTML",
            "http://example.org/A.html",
            "http://example.org/b.html",
            "http://example.org/\xC3\xA9T\xC3\xA9.html", // ASCII letters folded
            "http://example.org/\xC3\x89t\xC3\x89.html", // É is not é
            "http://example.org/\xE9T\xE9",
            "http://example.org/\xC9t\xC9", // Latin-1 bytes are not folded
            "http://example.org/@[`{",
            "http://example.org/`{@[", // the neighbours of the letters stay
            "HTTP://EXAMPLE.ORG/@[`{",
            std::string("http://example.org/A\0B.HTML", 27), // the NUL byte is part of the text
            "http://example.org/a",
            std::string("http://example.org/a\0c.html", 27),
            "",
            std::string(1, '\0'), // empty, and not the same as a NUL byte
            "ABCDEFG",
            std::string("abcdefg\0", 8), // a zero byte is not the end of the last word
            "ABCDEFGH",
            "abcdefghi",
            "abcdef",
            "http://example.org/page.html",
            "http://example.org/PAGE.HTML",
            "http://example.org/page.htm",
        },
        13);
}

TEST_P(KeptLookupTest, AnswersRightAfterAFailedOrStoppedInsert)
{
    store.creetable();
    store.insertPending({ "http://example.org/a.html" });
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Urls WHEN NEW.Url='http://example.org/z.html' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // y goes in before z is refused, and leaves with it.
    EXPECT_THROW(store.insertPending({ "http://example.org/y.html", "http://example.org/z.html" }), StoreError);
    expectAgreement({ "http://example.org/A.html", "http://example.org/y.html", "http://example.org/z.html" }, 1);
    store.insertPending({ "http://example.org/x.html" });
    expectAgreement({ "http://example.org/X.html", "http://example.org/y.html" }, 1);

    // A stop rolls the rows back: none of them is known afterwards.
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER refuse");
    }
    store.creetable();
    LinkList links;
    for (int i = 0; i < 5000; ++i)
        links.push_back("http://example.org/p" + std::to_string(i) + ".html");
    EXPECT_FALSE(store.insertPending(links, 0, [] { return true; }));
    expectAgreement({ "http://example.org/p0.html", "http://example.org/p4999.html", "http://example.org/a.html" }, 0);
    EXPECT_TRUE(store.insertPending(links, 4990));
    expectAgreement(
        { "http://example.org/p0.html", "http://example.org/P4990.html", "http://example.org/p4999.html" }, 2);
}

// The usual cap, and one the tests' few rows go past.
INSTANTIATE_TEST_SUITE_P(Caps, KeptLookupTest, ::testing::Values(std::size_t { 0 }, std::size_t { 3 }),
    [](const ::testing::TestParamInfo<std::size_t>& info) {
        return info.param == 0 ? std::string("UsualCap") : "Cap" + std::to_string(info.param);
    });

} // namespace
