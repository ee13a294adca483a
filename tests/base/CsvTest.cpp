// The CSV every file of the program is written in: RFC 4180 quoting, CR LF records.

#include "base/Csv.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

    // A field is written as it is unless it holds a comma, quote, CR or LF; then it is wrapped in
    // quotes and each inner quote is doubled, so a lone quote becomes four quote bytes. Spaces and
    // multibyte UTF-8 need no quotes.
    TEST(Csv, QuotesAsRfc4180)
    {
        struct Case {
            std::string field;
            std::string written;
        };
        const Case cases[] = {
            { "plain", "plain" },
            { "", "" },
            { "a,b", "\"a,b\"" },
            { "say \"hi\"", "\"say \"\"hi\"\"\"" },
            { "two\nlines", "\"two\nlines\"" },
            { "cr\rhere", "\"cr\rhere\"" },
            { "caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC",
                "caf\xC3\xA9 \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC" },
            { " spaces kept ", " spaces kept " },
            { "\"", "\"\"\"\"" },
        };
        for (const Case& c : cases)
            EXPECT_EQ(csvField(c.field), c.written) << c.field;
        // Fields are joined by commas and the record ends in CR LF, so an empty last field leaves
        // only a trailing comma.
        EXPECT_EQ(csvRecord({ "a", "b,c", "" }), "a,\"b,c\",\r\n");
        std::string appended = "x\r\n";
        // The record goes after what the string already holds.
        appendCsvRecord(appended, { "a", "b\"c", "" });
        EXPECT_EQ(appended, "x\r\na,\"b\"\"c\",\r\n");
    }

} // namespace
} // namespace quillon
