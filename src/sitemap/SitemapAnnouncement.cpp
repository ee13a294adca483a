/*
 * Builds the robots.txt Sitemap line for a written sitemap and derives the robots.txt address from
 * the site root. It looks for that line in a robots.txt body and fetches the body through a
 * one-connection HttpPool.
 */
#include "sitemap/SitemapAnnouncement.h"

#include "base/AsciiCase.h"
#include "base/UrlText.h"
#include "sitemap/SitemapFiles.h"
#include "web/HttpPool.h"

#include <chrono>

namespace quillon {

namespace {

    constexpr std::string_view kSitemapField = "Sitemap: ";

    std::string_view trimmed(std::string_view text)
    {
        // CR is trimmed as well, so lines of a CR LF body compare like LF ones; a blank text gives
        // an empty view.
        const std::size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string_view::npos)
            return {};
        const std::size_t last = text.find_last_not_of(" \t\r");
        return text.substr(first, last - first + 1);
    }

} // namespace

std::string sitemapLine(std::string_view siteRoot, std::string_view fileName)
{
    return std::string(kSitemapField) + partLocation(siteRoot, fileName);
}

std::string robotsTxtAddress(std::string_view siteRoot)
{
    const UriParts parts = splitUri(siteRoot);
    if (!parts.scheme || !parts.authority || parts.authority->empty())
        return {};
    return std::string(*parts.scheme) + "://" + std::string(*parts.authority) + "/robots.txt";
}

bool robotsNamesSitemap(std::string_view body, std::string_view line)
{
    // Both a full sitemapLine and its bare address are accepted. The loop runs while at <= size,
    // so a last line without LF is still read, and it stops there.
    const std::string_view wanted = line.starts_with(kSitemapField) ? line.substr(kSitemapField.size()) : line;
    std::size_t at = 0;
    while (at <= body.size()) {
        const std::size_t end = body.find('\n', at);
        std::string_view row = body.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Text from "#" on is a comment; the field name is matched in any letter case, and the
        // value exactly once trimmed.
        row = row.substr(0, row.find('#'));
        const std::size_t colon = row.find(':');
        if (colon != std::string_view::npos && asciiLower(trimmed(row.substr(0, colon))) == "sitemap"
            && trimmed(row.substr(colon + 1)) == wanted)
            return true;
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return false;
}

std::optional<std::string> fetchRobotsTxt(const std::string& address, const std::function<bool()>& waiting)
{
    if (address.empty())
        return std::nullopt;
    HttpPool pool(1);
    const HttpPool::Ticket ticket = pool.submit({ address, HttpPool::Method::Get, nullptr, true });
    // Each take waits at most 50 ms, so waiting is asked between waits and can end the fetch while
    // the request still runs.
    for (;;) {
        std::optional<HttpPool::Result> result
            = pool.take(ticket, HttpPool::Clock::now() + std::chrono::milliseconds(50));
        if (result) {
            // A site without a robots.txt (a 4xx) names no sitemap; another failure says nothing.
            const long status = result->response.status;
            if (!result->response.ok)
                return status >= 400 && status < 500 ? std::optional<std::string>(std::string()) : std::nullopt;
            return std::move(result->response.body);
        }
        if (waiting && !waiting())
            return std::nullopt;
    }
}

} // namespace quillon
