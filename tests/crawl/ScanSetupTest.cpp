// The texts typed for a scan's choices, read as the command line reads its options, and the
// politeness a setup gives its requests.

#include "crawl/ScanSetup.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

    TEST(ScanSetupTest, RatesAreDecimalNumbersAboveZeroAndAtMostAThousand)
    {
        // Accepted: a decimal with an optional integer part, such as ".25", within (0, 1000].
        // Rejected: zero, anything above 1000, a comma separator, two points, a lone point, empty
        // text and a sign.
        const std::pair<const char*, std::optional<double>> cases[] = {
            { "0.5", 0.5 },
            { "2", 2.0 },
            { "10", 10.0 },
            { "1000", 1000.0 },
            { ".25", 0.25 },
            { "0", std::nullopt },
            { "1000.5", std::nullopt },
            { "fast", std::nullopt },
            { "1,5", std::nullopt },
            { "1.2.3", std::nullopt },
            { ".", std::nullopt },
            { "", std::nullopt },
            { "-1", std::nullopt },
        };
        for (const auto& [text, rate] : cases)
            EXPECT_EQ(parseRequestRate(text), rate) << text;
    }

    TEST(ScanSetupTest, DurationsNumbersListsPatternsAndAgents)
    {
        using std::chrono::seconds;
        // The suffixes s, m and h scale by 1, 60 and 3600 ("30m" gives 1800), and a bare number
        // means seconds.
        EXPECT_EQ(parseScanDuration("90s"), seconds(90));
        EXPECT_EQ(parseScanDuration("30m"), seconds(1800));
        EXPECT_EQ(parseScanDuration("2h"), seconds(7200));
        EXPECT_EQ(parseScanDuration("45"), seconds(45));
        // Rejected: zero, a unit alone, an unknown unit, combined units, a leading space and a
        // sign.
        for (const char* wrong : { "", "0s", "m", "2d", "1h30m", " 5s", "-5s" })
            EXPECT_EQ(parseScanDuration(wrong), std::nullopt) << wrong;

        // Both bounds are inclusive. Out-of-range values, signs, exponents and trailing spaces are
        // rejected.
        EXPECT_EQ(parseWholeNumber("0", 0, 10), 0);
        EXPECT_EQ(parseWholeNumber("10", 0, 10), 10);
        for (const char* wrong : { "11", "-1", "", "1e3", "ten", "1 " })
            EXPECT_EQ(parseWholeNumber(wrong, 0, 10), std::nullopt) << wrong;

        // Items are split on commas, and "*" may appear inside a name; empty items and a lone "*"
        // are rejected.
        EXPECT_EQ(parseParamList("utm_*,gclid"), (std::vector<std::string> { "utm_*", "gclid" }));
        for (const char* wrong : { "", ",", "a,,b", "a,", "*", "a,*" })
            EXPECT_EQ(parseParamList(wrong), std::nullopt) << wrong;

        // A pattern must begin with "/" or "*".
        EXPECT_TRUE(validPathPattern("/private/*"));
        EXPECT_TRUE(validPathPattern("*.pdf"));
        EXPECT_FALSE(validPathPattern("private/*"));
        EXPECT_FALSE(validPathPattern(""));

        // Agents must be non-empty, and newlines and tabs are rejected.
        EXPECT_TRUE(validUserAgent("Testbot/1.0 (+http://bot.test)"));
        EXPECT_FALSE(validUserAgent(""));
        EXPECT_FALSE(validUserAgent("two\nlines"));
        EXPECT_FALSE(validUserAgent("tab\there"));
    }

    TEST(ScanSetupTest, ThePolitenessCarriesTheRateAndTheRetries)
    {
        ScanSetup setup;
        // A default setup gives a zero rate and no retries; politenessOf carries maxRate and
        // retries over unchanged.
        const Politeness none = politenessOf(setup);
        EXPECT_EQ(none.maxRate, 0);
        EXPECT_EQ(none.retries, 0);
        setup.maxRate = 0.5;
        setup.retries = 3;
        const Politeness gentle = politenessOf(setup);
        EXPECT_EQ(gentle.maxRate, 0.5);
        EXPECT_EQ(gentle.retries, 3);
    }

} // namespace
} // namespace quillon
