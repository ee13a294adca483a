#pragma once

// Letter-case helpers that touch the ASCII letters only; every other byte stays as it is.

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// One byte folded: A-Z to a-z (Lower) or a-z to A-Z (Upper); inline, for the loops over every byte
// of a page or a link.
constexpr char asciiLowerChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpperChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string asciiLower(std::string_view s);
// Byte-wise comparison after folding A-Z to a-z: negative, zero or positive.
int compareNoCase(std::string_view a, std::string_view b);
// Stable ascending sort by compareNoCase: texts that compare equal keep their list order.
void sortNoCase(std::vector<std::string>& list);
// The value of a hexadecimal digit of either case, or -1 for any other byte.
int hexDigitValue(char c);

} // namespace quillon
