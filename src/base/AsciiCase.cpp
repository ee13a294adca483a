#include "base/AsciiCase.h"

#include <algorithm>

namespace quillon {

namespace {

    constexpr unsigned char foldLower(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    }

} // namespace

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(foldLower(static_cast<unsigned char>(c)));
    return out;
}

int compareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char ca = foldLower(static_cast<unsigned char>(a[i]));
        const unsigned char cb = foldLower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

void sortNoCase(std::vector<std::string>& list)
{
    std::stable_sort(
        list.begin(), list.end(), [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; });
}

std::string controlsAsPercent(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += '%';
            shown += hex[byte >> 4];
            shown += hex[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace quillon
