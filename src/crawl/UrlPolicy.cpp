/*
 * Applies a site's URL policy to links. rewrite drops named query parameters and ";jsessionid="
 * path parameters and can sort what is left. trap spots paths that repeat a segment too often, and
 * unlisted matches the request target against the no-list patterns. The constructor merges the
 * parameter names once, so each later call only compares.
 */
#include "crawl/UrlPolicy.h"

#include "base/AsciiCase.h"
#include "base/UrlText.h"
#include "base/Wildcard.h"
#include "web/RobotsRules.h"

#include <algorithm>
#include <map>

namespace quillon {

// A name ending in '*' strips every parameter whose name starts with what precedes the star.
const std::vector<std::string> kTrackingParams
    = { "utm_*", "gclid", "dclid", "gbraid", "wbraid", "fbclid", "msclkid", "mc_cid", "mc_eid", "yclid", "_ga" };
const std::vector<std::string> kSessionParams = { "PHPSESSID", "JSESSIONID", "sid", "ASPSESSIONID*" };

namespace {

    constexpr std::string_view kJsessionid = ";jsessionid=";

    // The path without its ";jsessionid=..." parameters, which end at the next "/" or ";".
    std::string withoutSessionPath(std::string_view path)
    {
        std::string out;
        std::size_t at = 0;
        for (;;) {
            // The rest of the path is searched in a lower-case copy, so ";JSESSIONID=" is found
            // too.
            const std::string lower = asciiLower(path.substr(at));
            const std::size_t found = lower.find(kJsessionid);
            if (found == std::string::npos) {
                out += path.substr(at);
                return out;
            }
            out += path.substr(at, found);
            // The parameter's value runs to the next '/' or ';', which is kept.
            // "/a;jsessionid=1;x=2/b" becomes "/a;x=2/b", and a value with no terminator drops the
            // rest of the path.
            const std::size_t end = path.find_first_of("/;", at + found + kJsessionid.size());
            if (end == std::string_view::npos)
                return out;
            at = end;
        }
    }

} // namespace

UrlPolicy::UrlPolicy(UrlPolicyOptions options)
    : m_options(std::move(options))
{
    // The user's names come first, then the tracking and session lists if those are chosen, all
    // lowered to match stripped's lower-case comparison.
    m_names = m_options.stripParams;
    if (m_options.stripTracking)
        m_names.insert(m_names.end(), kTrackingParams.begin(), kTrackingParams.end());
    if (m_options.stripSessions)
        m_names.insert(m_names.end(), kSessionParams.begin(), kSessionParams.end());
    for (std::string& name : m_names)
        name = asciiLower(name);
    // With nothing to strip and no sorting, rewrite returns the URL unchanged at once.
    m_rewrites = !m_names.empty() || m_options.sortParams || m_options.stripSessions;
}

bool UrlPolicy::stripped(std::string_view name) const
{
    // Names as the server reads them: decoded, and without regard to case.
    const std::string decoded = asciiLower(percentDecoded(name));
    for (const std::string& pattern : m_names) {
        if (pattern.ends_with('*')
                ? std::string_view(decoded).starts_with(std::string_view(pattern).substr(0, pattern.size() - 1))
                : decoded == pattern)
            return true;
    }
    return false;
}

std::string UrlPolicy::rewrite(std::string_view url) const
{
    if (!m_rewrites)
        return std::string(url);
    // The fragment starts at the first '#' and the query at the first '?' before it; the fragment
    // is put back unchanged at the end.
    const std::size_t hash = url.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
    const std::string_view beforeFragment = url.substr(0, hash);
    const std::size_t question = beforeFragment.find('?');
    std::string_view head = beforeFragment.substr(0, question);
    std::string out;
    if (m_options.stripSessions) {
        // Only the path after the authority is searched for session parameters, never the host.
        const std::size_t pathStart = authorityEnd(head);
        out = std::string(head.substr(0, pathStart)) + withoutSessionPath(head.substr(pathStart));
    } else {
        out = std::string(head);
    }
    if (question == std::string_view::npos) {
        out += fragment;
        return out;
    }
    const std::string_view query = beforeFragment.substr(question + 1);
    struct Param {
        std::string_view text;
        std::string name;
    };
    std::vector<Param> kept;
    std::size_t at = 0;
    for (;;) {
        const std::size_t amp = query.find('&', at);
        const std::string_view piece
            = query.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at);
        const std::string_view name = piece.substr(0, piece.find('='));
        // Empty pieces are dropped, so "a=1&&b=2" becomes "a=1&b=2". A kept piece keeps its text
        // as written, and its decoded name is used only for sorting.
        if (!piece.empty() && !stripped(name))
            kept.push_back({ piece, percentDecoded(name) });
        if (amp == std::string_view::npos)
            break;
        at = amp + 1;
    }
    if (m_options.sortParams)
        std::stable_sort(kept.begin(), kept.end(), [](const Param& a, const Param& b) { return a.name < b.name; });
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // When every parameter is dropped, no '?' is written: "/p?utm_source=x#top" becomes
        // "/p#top".
        out += i == 0 ? '?' : '&';
        out += kept[i].text;
    }
    out += fragment;
    return out;
}

bool UrlPolicy::trap(std::string_view url) const
{
    // A maxRepeats of 0 or less turns trap detection off.
    if (m_options.maxRepeats <= 0)
        return false;
    const std::string target = requestTarget(url);
    const std::string_view path = std::string_view(target).substr(0, target.find('?'));
    std::map<std::string_view, int> seen;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::string_view segment
            = path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        // Empty segments from "//" are not counted. With maxRepeats 2, "/a/b/a/b/a" is a trap
        // because its third "a" exceeds the limit.
        if (!segment.empty() && ++seen[segment] > m_options.maxRepeats)
            return true;
        if (slash == std::string_view::npos)
            break;
        at = slash + 1;
    }
    return false;
}

bool UrlPolicy::unlisted(std::string_view url) const
{
    if (m_options.noList.empty())
        return false;
    const std::string target = requestTarget(url);
    for (const std::string& pattern : m_options.noList) {
        // Any single matching pattern is enough; an empty no-list matches nothing.
        if (wildcardMatches(pattern, target, Wildcards::WholeStarQuestion))
            return true;
    }
    return false;
}

} // namespace quillon
