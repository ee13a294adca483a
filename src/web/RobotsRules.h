#pragma once

// A site's robots.txt rules as RFC 9309 reads them, for one product token.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The product token the crawler answers to in robots.txt and in <meta name="...">.
inline constexpr std::string_view kRobotsProductToken = "quillon";
// The part of a robots.txt that is read (RFC 9309 section 2.5 lets a crawler stop at 500 KiB):
// the lines past it, and a line it cuts, are left out.
inline constexpr std::size_t kRobotsMaxBytes = 500u * 1024u;

class RobotsRules {
public:
    // Nothing is disallowed (no robots.txt, a 4xx answer, or rules that name nobody we are).
    RobotsRules() = default;

    // The rules of `body` that apply to `productToken`: the groups whose user-agent names the token
    // (compared without regard to ASCII case), merged; when none does, the "*" groups, merged.
    static RobotsRules parse(std::string_view body, std::string_view productToken = kRobotsProductToken);
    // Everything disallowed: the file could not be read (unreachable, 5xx).
    static RobotsRules disallowAll();
    // The rules for a fetch of /robots.txt that ended with `status` (-1: no answer) and `body`
    // (meaningful only when `ok`): 2xx parsed, 4xx and redirections never settled allow everything,
    // anything else disallows everything.
    static RobotsRules fromResponse(
        bool ok, long status, std::string_view body, std::string_view productToken = kRobotsProductToken);

    // Whether the crawler may fetch the URL whose path and query are `target` ("/a/b?q"). The longest
    // matching rule decides; an Allow as long as the longest Disallow wins; no matching rule allows.
    // Only the rules whose literal start (the bytes before their first "*") begins the target are
    // tried, so a target costs the rules that share its start, not the whole file.
    bool allowed(std::string_view target) const;
    // Whether every URL is refused (the file could not be read).
    bool disallowsAll() const { return m_disallowAll; }
    // The seconds the group that applies asks between two requests (its Crawl-delay); 0 when it asks none.
    double crawlDelay() const { return m_crawlDelay; }

private:
    struct Rule {
        bool allow = false;
        bool anchored = false; // the pattern ended in "$"
        std::string pattern; // normalised, "*" kept as the wildcard, "$" removed
        std::size_t length = 0; // octets of the normalised pattern as written, "$" included
        std::size_t literal = 0; // octets before the first "*"
    };

    // The indexes of m_rules sorted by literal start, which allowed() narrows byte by byte.
    void index();

    std::vector<Rule> m_rules;
    std::vector<std::uint32_t> m_byStart;
    bool m_disallowAll = false;
    double m_crawlDelay = 0;
};

// The path and query of `url` with the fragment dropped ("/" when the URL has no path), as a
// request line would carry them; a text without a scheme and an authority is taken as a path already.
std::string requestTarget(std::string_view url);

} // namespace quillon
