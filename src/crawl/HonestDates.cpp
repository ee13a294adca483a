#include "crawl/HonestDates.h"

#include "texts/Textes.h"
#include "web/PageFetch.h"

namespace quillon {

namespace {

    // RFC 4180: a field with a comma, a quote or a line break goes in quotes, its quotes doubled.
    void appendField(std::string& out, const std::string& field)
    {
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            out += field;
            return;
        }
        out += '"';
        for (const char c : field) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }

} // namespace

DateCount countStoredDates(UrlStore& store, const std::set<std::string>& leftOut, std::time_t scanTime)
{
    const std::string today = localDate(scanTime);
    DateCount count;
    UrlStore::RowCursor cursor(store);
    StoredUrl row;
    while (cursor.next(row)) {
        if (leftOut.contains(row.url))
            continue;
        ++count.pages;
        if (row.linklastmodified.empty())
            continue;
        ++count.dated;
        if (row.linklastmodified == today)
            ++count.today;
    }
    return count;
}

DateCount countHonestDates(
    const std::map<std::string, HonestDate>& dates, const std::set<std::string>& leftOut, std::time_t scanTime)
{
    const std::string today = w3cDate({ static_cast<std::int64_t>(scanTime), false });
    DateCount count;
    for (const auto& [url, date] : dates) {
        if (leftOut.contains(url))
            continue;
        ++count.pages;
        if (date.date.empty())
            continue;
        ++count.dated;
        // A change the project saw today is the page's true date, not the scan's.
        if (date.source != DateSource::ContentChange && date.date.starts_with(today))
            ++count.today;
    }
    return count;
}

std::string churnNotice(const DateCount& count)
{
    if (count.pages < kChurnMinPages || count.today * 5 <= count.dated * 4)
        return {};
    return messageDatesDuJour(count.today, count.dated);
}

std::string honestDatesFile(const std::string& storeFile)
{
    return storeFile + ".dates";
}

std::string honestDatesCsv(const std::map<std::string, HonestDate>& dates)
{
    std::string csv = "url,date,source\r\n";
    for (const auto& [url, date] : dates) {
        appendField(csv, url);
        csv += ',';
        appendField(csv, date.date);
        csv += ',';
        csv += dateSourceWord(date.source);
        csv += "\r\n";
    }
    return csv;
}

} // namespace quillon
