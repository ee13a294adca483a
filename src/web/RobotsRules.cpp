#include "web/RobotsRules.h"

#include "base/AsciiCase.h"

namespace quillon {

namespace {

    constexpr std::string_view kSpace = " \t";

    std::string_view trim(std::string_view s)
    {
        const auto first = s.find_first_not_of(kSpace);
        if (first == std::string_view::npos)
            return {};
        return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
    }

    bool unreserved(unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~';
    }

    void appendEscaped(std::string& out, unsigned char c)
    {
        constexpr char hex[] = "0123456789ABCDEF";
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0x0F];
    }

    // The one form in which a rule and a URL are compared, so that equivalent spellings match:
    // a percent-encoded unreserved character is decoded, every other escape keeps its octet with
    // upper-case digits, and octets a URI cannot hold are encoded. `*` stays a wildcard in a
    // pattern; elsewhere `*` and `$` are encoded, which is how a rule names them literally.
    std::string normalise(std::string_view text, bool pattern)
    {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
                const auto decoded
                    = static_cast<unsigned char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
                if (unreserved(decoded))
                    out += static_cast<char>(decoded);
                else
                    appendEscaped(out, decoded);
                i += 2;
            } else if (c == '%' || c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^'
                || c == '`' || c == '{' || c == '|' || c == '}' || c == '$' || (c == '*' && !pattern)) {
                appendEscaped(out, c);
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    }

    // Whether `pattern` (with `*` wildcards) matches the start of `text`, or the whole of it when
    // `anchored`. Greedy with one point of return: at most length(text) x length(pattern) steps.
    bool wildcardMatch(std::string_view pattern, std::string_view text, bool anchored)
    {
        std::size_t p = 0;
        std::size_t t = 0;
        std::size_t starP = std::string_view::npos;
        std::size_t starT = 0;
        while (true) {
            if (p == pattern.size() && (!anchored || t == text.size()))
                return true;
            if (p < pattern.size() && pattern[p] == '*') {
                starP = p++;
                starT = t;
                continue;
            }
            if (p < pattern.size() && t < text.size() && pattern[p] == text[t]) {
                ++p;
                ++t;
                continue;
            }
            if (starP == std::string_view::npos || starT >= text.size())
                return false;
            p = starP + 1;
            t = ++starT;
        }
    }

    // The product token at the start of a user-agent value: letters, "_" and "-" (RFC 9309, 2.2.1).
    std::string_view leadingToken(std::string_view value)
    {
        std::size_t n = 0;
        while (n < value.size()) {
            const char c = value[n];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-'))
                break;
            ++n;
        }
        return value.substr(0, n);
    }

    bool isGlobalAgent(std::string_view value)
    {
        return value.starts_with('*') && (value.size() == 1 || kSpace.find(value[1]) != std::string_view::npos);
    }

} // namespace

RobotsRules RobotsRules::disallowAll()
{
    RobotsRules rules;
    rules.m_disallowAll = true;
    return rules;
}

RobotsRules RobotsRules::fromResponse(bool ok, long status, std::string_view body, std::string_view productToken)
{
    if (ok)
        return parse(body, productToken);
    // "Unavailable" (4xx, or redirections that never settle) lets everything through; a server
    // error or no answer at all means the crawler cannot know what is allowed.
    if (status >= 300 && status <= 499)
        return RobotsRules();
    return disallowAll();
}

RobotsRules RobotsRules::parse(std::string_view body, std::string_view productToken)
{
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);

    std::vector<Rule> specificRules;
    std::vector<Rule> globalRules;
    bool everSpecific = false;
    bool groupSpecific = false;
    bool groupGlobal = false;
    bool anyAgent = false;
    bool groupHasRules = false;

    std::size_t pos = 0;
    while (pos < body.size()) {
        const auto end = body.find_first_of("\r\n", pos);
        std::string_view line = body.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? body.size() : end + 1;

        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string key = asciiLower(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));

        if (key == "user-agent") {
            // A user-agent line after rules starts a new group; consecutive ones share a group.
            if (groupHasRules) {
                groupSpecific = groupGlobal = false;
                groupHasRules = false;
            }
            anyAgent = true;
            if (isGlobalAgent(value)) {
                groupGlobal = true;
            } else if (compareNoCase(leadingToken(value), productToken) == 0 && !productToken.empty()) {
                groupSpecific = true;
                everSpecific = true;
            }
        } else if (key == "allow" || key == "disallow") {
            if (!anyAgent)
                continue; // rules before any user-agent line belong to no group
            groupHasRules = true;
            if (value.empty() || (!groupSpecific && !groupGlobal))
                continue; // an empty path matches nothing
            Rule rule;
            rule.allow = key == "allow";
            std::string_view pattern = value;
            if (pattern.ends_with('$')) {
                rule.anchored = true;
                pattern.remove_suffix(1);
            }
            rule.pattern = normalise(pattern, true);
            rule.length = rule.pattern.size() + (rule.anchored ? 1 : 0);
            (groupSpecific ? specificRules : globalRules).push_back(std::move(rule));
        }
        // Other records (sitemap, crawl-delay, ...) are not ours to apply and do not end a group.
    }

    RobotsRules rules;
    rules.m_rules = everSpecific ? std::move(specificRules) : std::move(globalRules);
    return rules;
}

bool RobotsRules::allowed(std::string_view target) const
{
    if (m_disallowAll)
        return false;
    const std::string path = normalise(target.empty() ? std::string_view("/") : target, false);
    if (path == "/robots.txt")
        return true;
    long longestAllow = -1;
    long longestDisallow = -1;
    for (const Rule& rule : m_rules) {
        auto& longest = rule.allow ? longestAllow : longestDisallow;
        if (static_cast<long>(rule.length) > longest && wildcardMatch(rule.pattern, path, rule.anchored))
            longest = static_cast<long>(rule.length);
    }
    return longestDisallow <= longestAllow;
}

std::string requestTarget(std::string_view url)
{
    std::string_view rest = url;
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
        rest = url.substr(scheme + 3);
        const auto authorityEnd = rest.find_first_of("/?#");
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    }
    if (const auto hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    if (rest.empty() || rest.front() != '/')
        return "/" + std::string(rest);
    return std::string(rest);
}

} // namespace quillon
