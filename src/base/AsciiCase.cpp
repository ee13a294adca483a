/*
 * Case helpers built on asciiLowerChar: lowering a string, a three-way comparison that ignores
 * case, a stable case-blind sort built on that comparison, and a hex digit decoder.
 */
#include "base/AsciiCase.h"

#include <algorithm>

namespace quillon {

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = asciiLowerChar(c);
    return out;
}

int compareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned char, so bytes above 0x7f sort after ASCII rather than before it.
        const auto ca = static_cast<unsigned char>(asciiLowerChar(a[i]));
        const auto cb = static_cast<unsigned char>(asciiLowerChar(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // When one string is a prefix of the other, the shorter sorts first: "ab" before "abc".
    return a.size() < b.size() ? -1 : 1;
}

void sortNoCase(std::vector<std::string>& list)
{
    // stable_sort keeps entries that differ only by case, such as "A" and "a", in their input
    // order.
    std::stable_sort(
        list.begin(), list.end(), [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any character that is not a hex digit gives -1.
    return -1;
}

} // namespace quillon
