#pragma once

// Letter-case helpers that touch the ASCII letters only; every other byte stays as it is.

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

std::string asciiLower(std::string_view s);
// Byte-wise comparison after folding A-Z to a-z: negative, zero or positive.
int compareNoCase(std::string_view a, std::string_view b);
// Stable ascending sort by compareNoCase: texts that compare equal keep their list order.
void sortNoCase(std::vector<std::string>& list);
// The value of a hexadecimal digit of either case, or -1 for any other byte.
int hexDigitValue(char c);
// `text` with each byte below 0x20 and 0x7F written as %HH (upper-case hex), so that an address shown
// in a line or a message can neither break it nor reach a terminal as a control sequence.
std::string controlsAsPercent(std::string_view text);

} // namespace quillon
