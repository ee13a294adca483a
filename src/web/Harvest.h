#pragma once

// Harvests the quoted values of every attribute ending in HREF (any case) from a page body.

#include "base/LinkList.h"

#include <string_view>

namespace quillon {

// Each value once, in order of first appearance; a value equal to an earlier one without
// regard to ASCII case is left out. A quoted value ends at the quote that opened it (or at the
// end of the text); its character references (&amp; &lt; &gt; &quot; &apos; &#N; &#xH;) are
// decoded, spaces, tabs, CR, LF and form feeds trimmed at both ends and tabs, CR and LF inside
// dropped, as a browser reads a link. Linear in the size of `body`; besides the list, it needs only
// a table of four bytes per value and a buffer for the longest value.
LinkList harvestLinks(std::string_view body);

// The same list, and in `texts` each value's link text, at the same index: the text inside the <a>
// element that holds the attribute, tags left out, character references decoded, white space
// collapsed and trimmed, at most kMaxLinkText characters; the alt of an image inside it when it has
// no text; an <area>'s alt; empty for any other element.
LinkList harvestLinks(std::string_view body, LinkList& texts);

inline constexpr std::size_t kMaxLinkText = 200;

} // namespace quillon
