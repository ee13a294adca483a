#pragma once

// The search field's text applied to an address: a text is found anywhere in it; a pattern with
// * (any run of bytes) and ? (any one byte) matches the whole address, or its path from the site's
// root when the pattern starts with "/". ASCII letters match without regard to case.

#include <string>
#include <string_view>

namespace quillon::editor {

class UrlFilter {
public:
    explicit UrlFilter(std::string_view text = {});
    // True when the filter keeps every address (an empty text).
    bool keepsAll() const { return m_text.empty(); }
    bool matches(std::string_view url) const;

private:
    std::string m_text; // ASCII letters lowered
    bool m_pattern = false;
    bool m_onPath = false;
};

// The path of `url` from its site's root: from the first "/" after "scheme://host"; empty when none.
std::string_view urlPath(std::string_view url);

} // namespace quillon::editor
