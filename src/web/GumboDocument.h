#pragma once

// An HTML document parsed by gumbo, freed with its owner; the one place that holds a GumboOutput.

#include <gumbo.h>

#include <cstddef>
#include <string_view>

namespace quillon {

class GumboDocument {
public:
    // Parses `html` as a browser would (gumbo never fails; a broken document gives a tree all the same),
    // up to parseablePrefix(html) only.
    explicit GumboDocument(std::string_view html);
    ~GumboDocument();
    GumboDocument(const GumboDocument&) = delete;
    GumboDocument& operator=(const GumboDocument&) = delete;

    // The document's root, null when gumbo could not allocate it.
    const GumboNode* root() const;

private:
    GumboOutput* m_output = nullptr;
};

// Gumbo's time grows with the number of elements times the depth at which they open, and more for
// unclosed formatting elements: 20,000 unclosed <b> take a minute. The prefix of `html` it is given:
// at most kParsedBytes, cut where the elements left open, as a linear scan counts them, pass
// kParsedDepth. Ordinary pages are read whole.
inline constexpr std::size_t kParsedBytes = 4 * 1024 * 1024;
inline constexpr int kParsedDepth = 256;
std::string_view parseablePrefix(std::string_view html);

// `node`'s attribute `name` (lower case, as gumbo gives names), null when it has none.
const char* attributeOf(const GumboNode& node, const char* name);

} // namespace quillon
