/*
 * Picks the date a page's sitemap entry may state, and maps each DateSource to and from its stored
 * word. honestDate takes the first available of three sources: the page's own date, a
 * Last-Modified that passes plausibleLastModified, or the scan time of the last content change.
 */
#include "web/HonestDate.h"

#include "web/PageFetch.h"

namespace quillon {

namespace {

    constexpr std::int64_t kOneDay = 86400;
    // Date is the time the answer was made; a Last-Modified this close is that time too.
    constexpr std::int64_t kBuiltOnRequest = 2;

} // namespace

const char* dateSourceWord(DateSource source)
{
    switch (source) {
    case DateSource::Page:
        return "page";
    case DateSource::Server:
        return "server";
    case DateSource::ContentChange:
        return "content";
    case DateSource::None:
        break;
    }
    return "none";
}

DateSource dateSourceOfWord(std::string_view word)
{
    // None is left out of the loop, so "none" and any unknown word both end in None.
    for (const DateSource source : { DateSource::Page, DateSource::Server, DateSource::ContentChange }) {
        if (word == dateSourceWord(source))
            return source;
    }
    return DateSource::None;
}

bool plausibleLastModified(
    std::optional<std::int64_t> lastModified, std::optional<std::int64_t> answerDate, std::time_t scanTime)
{
    if (!lastModified)
        return false;
    // Tolerates a server clock running ahead: with scanTime 1000, a Last-Modified of 87400 passes
    // but 87401 fails.
    if (*lastModified > static_cast<std::int64_t>(scanTime) + kOneDay)
        return false;
    if (answerDate) {
        // With Date 5000, a Last-Modified from 4998 to 5002 is rejected and 4997 is kept; with no
        // Date, this check is skipped.
        const std::int64_t apart = *lastModified - *answerDate;
        if (apart >= -kBuiltOnRequest && apart <= kBuiltOnRequest)
            return false;
    }
    return true;
}

HonestDate honestDate(const FetchedPage& page, std::time_t scanTime, std::optional<std::int64_t> contentChanged)
{
    if (page.facts.modified)
        return { w3cDate(*page.facts.modified), DateSource::Page };
    if (plausibleLastModified(page.lastModified, page.answerDate, scanTime))
        return { w3cDate({ *page.lastModified, true }), DateSource::Server };
    if (contentChanged)
        return { w3cDate({ *contentChanged, true }), DateSource::ContentChange };
    return {};
}

} // namespace quillon
