#pragma once

// CSV as RFC 4180 writes it, the one way every file of the program is written: UTF-8 bytes as they
// are, a field quoted when it holds a comma, a quote, CR or LF (its quotes doubled), records ended
// by CR LF, a header row first.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

std::string csvField(std::string_view field);
// A record: the fields joined by commas, ended by CR LF.
std::string csvRecord(const std::vector<std::string>& fields);
// The same, appended to `out` without a record of its own.
void appendCsvRecord(std::string& out, std::initializer_list<std::string_view> fields);

} // namespace quillon
