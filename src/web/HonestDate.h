#pragma once

// The date a sitemap can state for a page without lying: what the page says, a plausible
// Last-Modified, a content change observed, or nothing at all.

#include "web/PageFacts.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

struct FetchedPage;

// Where an honest date came from.
enum class DateSource { Page, Server, ContentChange, None };

// The source's word in the dates file beside the store: "page", "server", "content", "none".
const char* dateSourceWord(DateSource source);
// The source a word names, as dateSourceWord writes it; None for any other word.
DateSource dateSourceOfWord(std::string_view word);

struct HonestDate {
    // As <lastmod> writes it (W3C datetime with its zone, or YYYY-MM-DD); empty with DateSource::None.
    std::string date;
    DateSource source = DateSource::None;
};

// A Last-Modified worth believing: readable, not later than a day after the scan began, and not
// the answer's own Date (within two seconds), which marks a page built for the request.
bool plausibleLastModified(
    std::optional<std::int64_t> lastModified, std::optional<std::int64_t> answerDate, std::time_t scanTime);

// The page's date, in this order: its own stated date, a plausible Last-Modified of its GET, the
// time of the scan at which its content last changed (`contentChanged`, known with a project only),
// else none.
HonestDate honestDate(const FetchedPage& page, std::time_t scanTime, std::optional<std::int64_t> contentChanged);

} // namespace quillon
