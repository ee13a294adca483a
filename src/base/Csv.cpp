/*
 * Turns fields into CSV text: appendField writes one field, bare or quoted with its quotes
 * doubled, and each public function builds on it for a lone field or a whole record.
 */
#include "base/Csv.h"

namespace quillon {

namespace {

    void appendField(std::string& out, std::string_view field)
    {
        // A field without any of these bytes, the empty one included, is written bare.
        if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
            out += field;
            return;
        }
        out += '"';
        for (const char c : field) {
            // Example: a"b becomes "a""b".
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }

} // namespace

std::string csvField(std::string_view field)
{
    std::string out;
    appendField(out, field);
    return out;
}

std::string csvRecord(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        appendField(line, fields[i]);
    }
    return line + "\r\n";
}

void appendCsvRecord(std::string& out, std::initializer_list<std::string_view> fields)
{
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first)
            out += ',';
        first = false;
        appendField(out, field);
    }
    out += "\r\n";
}

} // namespace quillon
