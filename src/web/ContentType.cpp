/*
 * Tells HTML bodies from others by the media type alone: the part of a Content-Type value before
 * any ';', trimmed of spaces and tabs.
 */
#include "web/ContentType.h"

#include "base/AsciiCase.h"

namespace quillon {

bool isHtmlContentType(std::string_view contentType)
{
    std::string_view type = contentType.substr(0, contentType.find(';'));
    constexpr std::string_view space = " \t";
    const auto first = type.find_first_not_of(space);
    // An empty value, or one such as " ; charset=x", ends here as not HTML.
    if (first == std::string_view::npos)
        return false;
    type = type.substr(first, type.find_last_not_of(space) - first + 1);
    return compareNoCase(type, "text/html") == 0 || compareNoCase(type, "application/xhtml+xml") == 0;
}

} // namespace quillon
