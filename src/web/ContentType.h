#pragma once

// What a response's Content-Type says about its body.

#include <string_view>

namespace quillon {

// Whether the media type of a Content-Type value is text/html or application/xhtml+xml
// (parameters, spaces and letter case aside); an absent or empty value is not HTML.
bool isHtmlContentType(std::string_view contentType);

} // namespace quillon
