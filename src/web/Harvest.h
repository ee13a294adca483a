#pragma once

// Harvests the quoted values of every attribute ending in HREF (any case) from a page body.

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Each value once, in order of first appearance; a value equal to an earlier one without
// regard to ASCII case is left out. Linear in the size of `body`.
std::vector<std::string> harvestLinks(std::string_view body);

} // namespace quillon
