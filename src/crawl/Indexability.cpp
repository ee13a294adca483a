/*
 * Decides whether a fetched page would be indexed, and reports why URLs were left out.
 * indexVerdict checks a page in a fixed order (failure, redirect, non-HTML, canonical, noindex,
 * refresh) and returns the first reason that applies, with any target the crawl should still
 * follow. comparableUrl normalizes addresses, so a canonical or refresh that points back at the
 * page itself is not taken for another page. leftOutCounts, eachLeftOut and leftOutCsv report the
 * map of left-out URLs together with the separate set of robots.txt refusals, each reason written
 * as its word from leftOutWord.
 */
#include "crawl/Indexability.h"

#include "base/AsciiCase.h"
#include "base/Csv.h"
#include "web/UrlResolve.h"

#include <array>

namespace quillon {

const char* leftOutWord(LeftOutReason reason)
{
    // Every enumerator returns inside the switch except TooLong, which breaks out to the final
    // return.
    switch (reason) {
    case LeftOutReason::Status:
        return "status";
    case LeftOutReason::Redirect:
        return "redirect";
    case LeftOutReason::NotHtml:
        return "not-html";
    case LeftOutReason::Canonical:
        return "canonical";
    case LeftOutReason::Noindex:
        return "noindex";
    case LeftOutReason::Refresh:
        return "refresh";
    case LeftOutReason::RobotsTxt:
        return "robots-txt";
    case LeftOutReason::Excluded:
        return "excluded";
    case LeftOutReason::Rule:
        return "rule";
    case LeftOutReason::Unlisted:
        return "not-listed";
    case LeftOutReason::TooDeep:
        return "too-deep";
    case LeftOutReason::Trap:
        return "trap";
    case LeftOutReason::NotHandled:
        return "not-handled";
    case LeftOutReason::TooLong:
        break;
    }
    return "too-long";
}

namespace {

    bool isUnreserved(unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~';
    }

    // Percent sequences of unreserved characters decoded, the others' hex digits in upper case.
    std::string normalizedPercents(std::string_view text)
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The '%' needs two more characters after it: a trailing "%4" or a "%zz" is copied
            // unchanged. For example, "%7e" is '~', which is unreserved and so becomes "~", while
            // "%2f" stays encoded as "%2F".
            if (text[i] == '%' && i + 2 < text.size()) {
                const int high = hexDigitValue(text[i + 1]);
                const int low = hexDigitValue(text[i + 2]);
                if (high >= 0 && low >= 0) {
                    const auto byte = static_cast<unsigned char>(high * 16 + low);
                    if (isUnreserved(byte)) {
                        out += static_cast<char>(byte);
                    } else {
                        out += '%';
                        out += kHex[high];
                        out += kHex[low];
                    }
                    i += 2;
                    continue;
                }
            }
            out += text[i];
        }
        return out;
    }

    // The order in which the counts are written, which differs from the enum's order. All fourteen
    // reasons appear, and a reason missing here would never be counted.
    constexpr std::array<LeftOutReason, 14> kReasons = { LeftOutReason::Canonical, LeftOutReason::Noindex,
        LeftOutReason::Refresh, LeftOutReason::NotHtml, LeftOutReason::Status, LeftOutReason::Redirect,
        LeftOutReason::RobotsTxt, LeftOutReason::Excluded, LeftOutReason::Unlisted, LeftOutReason::TooDeep,
        LeftOutReason::Trap, LeftOutReason::Rule, LeftOutReason::TooLong, LeftOutReason::NotHandled };

} // namespace

std::string comparableUrl(std::string_view url)
{
    // The fragment is cut first, so a '#' inside what looks like a query ends the URL as well.
    url = url.substr(0, url.find('#'));
    const std::size_t colon = url.find("://");
    // With no "://" the whole text is treated as a path, and only its percent sequences are
    // normalized.
    if (colon == std::string_view::npos)
        return normalizedPercents(url);
    const std::string scheme = asciiLower(url.substr(0, colon));
    const std::size_t hostStart = colon + 3;
    std::size_t authorityEnd = url.find_first_of("/?", hostStart);
    if (authorityEnd == std::string_view::npos)
        authorityEnd = url.size();
    std::string_view authority = url.substr(hostStart, authorityEnd - hostStart);
    std::string userInfo;
    // rfind makes the last '@' the host's boundary. The user info keeps its '@' and its letter
    // case.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        userInfo = std::string(authority.substr(0, at + 1));
        authority.remove_prefix(at + 1);
    }
    std::string host(authority);
    std::string port;
    const std::size_t bracket = host.rfind(']');
    if (const std::size_t portColon = host.rfind(':');
        portColon != std::string::npos && (bracket == std::string::npos || portColon > bracket)) {
        port = host.substr(portColon + 1);
        host.resize(portColon);
    }
    if (port.empty() || (scheme == "http" && port == "80") || (scheme == "https" && port == "443"))
        port.clear();
    std::string_view rest = url.substr(authorityEnd);
    const std::size_t query = rest.find('?');
    // Percent sequences are normalized first, so an encoded dot reaches removeDotSegments as a
    // plain '.'.
    std::string path = removeDotSegments(normalizedPercents(rest.substr(0, query)));
    if (path.empty())
        path = "/";
    std::string out = scheme + "://" + userInfo + asciiLower(host);
    if (!port.empty())
        out += ":" + port;
    out += path;
    // The query keeps its case and its parameter order; only its percent sequences change.
    if (query != std::string_view::npos)
        out += normalizedPercents(rest.substr(query));
    return out;
}

IndexVerdict indexVerdict(const std::string& url, const FetchedPage& page)
{
    IndexVerdict verdict;
    if (!page.failure.empty()) {
        verdict.leftOut = LeftOut { LeftOutReason::Status, {} };
        return verdict;
    }
    // Any textual difference from the requested URL counts as a redirect, even letter case alone.
    // The final URL becomes both the target and a link to follow.
    if (page.finalUrl != url) {
        verdict.leftOut = LeftOut { LeftOutReason::Redirect, page.finalUrl };
        verdict.follow.push_back(page.finalUrl);
        return verdict;
    }
    if (!page.html) {
        verdict.leftOut = LeftOut { LeftOutReason::NotHtml, {} };
        return verdict;
    }
    const std::string self = comparableUrl(page.finalUrl);
    // The <link> canonical takes priority over the Link header, and a canonical that isWebLink
    // rejects is ignored.
    const std::string& canonical = page.facts.canonical.empty() ? page.headerCanonical : page.facts.canonical;
    if (!canonical.empty() && isWebLink(canonical)) {
        const std::string target = resolveReference(page.finalUrl, canonical);
        if (comparableUrl(target) != self) {
            verdict.leftOut = LeftOut { LeftOutReason::Canonical, target };
            verdict.follow.push_back(target);
            return verdict;
        }
    }
    // Noindex is checked after the canonical, so a page that has both is left out as Canonical and
    // its target is still followed.
    if (page.meta.noindex || page.headerNoindex) {
        verdict.leftOut = LeftOut { LeftOutReason::Noindex, {} };
        return verdict;
    }
    // Refresh is the last rule: a page whose refresh resolves to itself stays listed.
    if (!page.facts.refresh.empty() && isWebLink(page.facts.refresh)) {
        const std::string target = resolveReference(page.finalUrl, page.facts.refresh);
        if (comparableUrl(target) != self) {
            verdict.leftOut = LeftOut { LeftOutReason::Refresh, target };
            verdict.follow.push_back(target);
        }
    }
    return verdict;
}

std::string leftOutCounts(const std::map<std::string, LeftOut>& leftOut, const std::set<std::string>& refusedByRobots)
{
    std::array<long long, kReasons.size()> counts {};
    for (const auto& [url, entry] : leftOut) {
        for (std::size_t i = 0; i < kReasons.size(); ++i) {
            if (kReasons[i] == entry.reason)
                ++counts[i];
        }
    }
    for (std::size_t i = 0; i < kReasons.size(); ++i) {
        // The robots.txt refusals come from their own set and are added to any RobotsTxt entries
        // the map already holds.
        if (kReasons[i] == LeftOutReason::RobotsTxt)
            counts[i] += static_cast<long long>(refusedByRobots.size());
    }
    std::string text;
    for (std::size_t i = 0; i < kReasons.size(); ++i) {
        if (counts[i] == 0)
            continue;
        if (!text.empty())
            text += ", ";
        // Reasons with a count of zero are skipped, so two canonicals and one noindex give
        // "canonical 2, noindex 1".
        text += std::string(leftOutWord(kReasons[i])) + " " + std::to_string(counts[i]);
    }
    return text;
}

void eachLeftOut(const std::map<std::string, LeftOut>& leftOut, const std::set<std::string>& refusedByRobots,
    const std::function<void(LeftOutReason, const std::string&, const std::string&)>& entry)
{
    // The map's URLs come first in their sorted order, then the robots.txt set's URLs, also
    // sorted.
    for (const auto& [url, left] : leftOut)
        entry(left.reason, url, left.target);
    for (const std::string& url : refusedByRobots)
        entry(LeftOutReason::RobotsTxt, url, {});
}

std::string leftOutCsv(const std::map<std::string, LeftOut>& leftOut, const std::set<std::string>& refusedByRobots)
{
    // The header row is written even when nothing was left out.
    std::string csv = "reason,url,target\r\n";
    eachLeftOut(leftOut, refusedByRobots, [&](LeftOutReason reason, const std::string& url, const std::string& target) {
        appendCsvRecord(csv, { leftOutWord(reason), url, target });
    });
    return csv;
}

} // namespace quillon
