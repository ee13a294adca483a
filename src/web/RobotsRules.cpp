#include "web/RobotsRules.h"

#include "base/AsciiCase.h"
#include "base/UrlText.h"
#include "base/Wildcard.h"

#include <algorithm>

namespace quillon {

namespace {

    constexpr std::string_view kSpace = " \t";

    // The longest Crawl-delay honoured: a larger one would keep a scan going for days.
    constexpr double kMaxCrawlDelay = 60.0;

    // A Crawl-delay value: a decimal number of seconds ("10", "0.5"); 0 for anything else.
    double crawlDelaySeconds(std::string_view value)
    {
        double seconds = 0;
        double scale = 0;
        if (value.empty() || value.front() == '.')
            return 0;
        for (const char c : value) {
            if (c == '.' && scale == 0) {
                scale = 1;
            } else if (c >= '0' && c <= '9') {
                if (scale == 0) {
                    seconds = seconds * 10 + (c - '0');
                } else {
                    scale /= 10;
                    seconds += (c - '0') * scale;
                }
                if (seconds > kMaxCrawlDelay)
                    return kMaxCrawlDelay;
            } else {
                return 0;
            }
        }
        return seconds;
    }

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
            if (const int octet = percentSequenceAt(text, i); octet >= 0) {
                const auto decoded = static_cast<unsigned char>(octet);
                if (unreserved(decoded))
                    out += static_cast<char>(decoded);
                else
                    appendPercentByte(out, decoded);
                i += 2;
            } else if (c == '%' || c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^'
                || c == '`' || c == '{' || c == '|' || c == '}' || c == '$' || (c == '*' && !pattern)) {
                appendPercentByte(out, c);
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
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
    if (body.size() > kRobotsMaxBytes) {
        body = body.substr(0, kRobotsMaxBytes);
        // A line cut short could be a shorter, wider rule than the one written: it goes too.
        const auto lastEnd = body.find_last_of("\r\n");
        body = body.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
    }
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);

    std::vector<Rule> specificRules;
    std::vector<Rule> globalRules;
    bool everSpecific = false;
    bool groupSpecific = false;
    bool groupGlobal = false;
    bool anyAgent = false;
    bool groupHasRules = false;
    double specificDelay = 0;
    double globalDelay = 0;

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
            rule.literal = std::min(rule.pattern.find('*'), rule.pattern.size());
            (groupSpecific ? specificRules : globalRules).push_back(std::move(rule));
        } else if (key == "crawl-delay" && anyAgent) {
            // A rate is honoured, not a rule: it does not end a group.
            const double delay = crawlDelaySeconds(value);
            if (groupSpecific)
                specificDelay = std::max(specificDelay, delay);
            if (groupGlobal)
                globalDelay = std::max(globalDelay, delay);
        }
        // Other records (sitemap, ...) are not ours to apply and do not end a group.
    }

    RobotsRules rules;
    rules.m_rules = everSpecific ? std::move(specificRules) : std::move(globalRules);
    rules.m_crawlDelay = everSpecific ? specificDelay : globalDelay;
    rules.index();
    return rules;
}

void RobotsRules::index()
{
    m_byStart.resize(m_rules.size());
    for (std::uint32_t i = 0; i < m_byStart.size(); ++i)
        m_byStart[i] = i;
    // Byte order (std::string_view compares as unsigned bytes): a start sorts before the longer
    // starts it begins, and the starts that share a prefix stand together.
    const auto start
        = [this](std::uint32_t i) { return std::string_view(m_rules[i].pattern).substr(0, m_rules[i].literal); };
    std::stable_sort(
        m_byStart.begin(), m_byStart.end(), [&start](std::uint32_t a, std::uint32_t b) { return start(a) < start(b); });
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
    const auto tryRule = [&](const Rule& rule) {
        auto& longest = rule.allow ? longestAllow : longestDisallow;
        if (static_cast<long>(rule.length) > longest
            && wildcardMatches(rule.pattern, path, rule.anchored ? Wildcards::WholeStar : Wildcards::PrefixStar))
            longest = static_cast<long>(rule.length);
    };
    // [first, last) holds the rules whose literal start agrees with the path's first `depth` bytes;
    // those whose start is exactly that long come first in it and are the ones to try at this depth.
    auto first = m_byStart.begin();
    auto last = m_byStart.end();
    for (std::size_t depth = 0; first != last; ++depth) {
        while (first != last && m_rules[*first].literal == depth)
            tryRule(m_rules[*first++]);
        if (depth == path.size())
            break;
        const auto byte = static_cast<unsigned char>(path[depth]);
        const auto byteAt
            = [this, depth](std::uint32_t i) { return static_cast<unsigned char>(m_rules[i].pattern[depth]); };
        first = std::partition_point(first, last, [&](std::uint32_t i) { return byteAt(i) < byte; });
        last = std::partition_point(first, last, [&](std::uint32_t i) { return byteAt(i) == byte; });
    }
    return longestDisallow <= longestAllow;
}

std::string requestTarget(std::string_view url)
{
    std::string_view rest = url.substr(authorityEnd(url));
    if (const auto hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    if (rest.empty() || rest.front() != '/')
        return "/" + std::string(rest);
    return std::string(rest);
}

} // namespace quillon
