/*
 * Checks isHtmlContentType on Content-Type values. The media type before any ';' is compared
 * regardless of case and of spaces around it. Among the cases, only text/html and
 * application/xhtml+xml count. Spaces inside the type or extra letters after it make a value not
 * HTML.
 */
#include "web/ContentType.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

    TEST(ContentType, onlyHtmlMediaTypesAreHtml)
    {
        const std::pair<const char*, bool> cases[] = {
            { "text/html", true },
            { "text/html; charset=UTF-8", true },
            { " TEXT/HTML ;charset=iso-8859-1", true },
            { "application/xhtml+xml", true },
            { "Application/XHTML+XML; charset=utf-8", true },
            { "", false },
            { " ", false },
            { "text/plain", false },
            { "application/pdf", false },
            { "text/htmlx", false },
            { "text/xml", false },
            { "image/png", false },
            { "text / html", false },
        };
        for (const auto& [value, html] : cases)
            EXPECT_EQ(isHtmlContentType(value), html) << '"' << value << '"';
    }

} // namespace
} // namespace quillon
