/*
 * Extracts facts about a page from HTML parsed with Gumbo and from HTTP header values: a stated
 * modification date, the canonical address and a meta refresh target. readPageFacts walks the
 * element tree depth-first in document order, and visit fills a Found record that keeps the first
 * hit of each kind. The date is then chosen by source: JSON-LD first, then an
 * article:modified_time meta, then an itemprop dateModified. parseW3cDate and w3cDate convert
 * between W3C date text and StatedDate, which holds seconds since 1970-01-01 UTC and whether a
 * time was stated. canonicalFromLinkHeaders and noindexFromRobotsTags read the header values
 * passed in.
 */
#include "web/PageFacts.h"

#include "base/AsciiCase.h"
#include "web/GumboDocument.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <vector>

namespace quillon {

namespace {

    bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }

    std::string_view trimmed(std::string_view s)
    {
        while (!s.empty() && isSpace(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && isSpace(s.back()))
            s.remove_suffix(1);
        return s;
    }

    bool isDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // Reads exactly `count` digits at `pos`, moving past them.
    bool readNumber(std::string_view text, std::size_t& pos, std::size_t count, int& value)
    {
        // Fails when fewer than count characters remain or any of them is not a digit; pos moves
        // only on success, so '2024-' with count 4 gives 2024 and pos 4.
        if (text.size() - pos < count)
            return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!isDigit(text[pos + i]))
                return false;
            value = value * 10 + (text[pos + i] - '0');
        }
        pos += count;
        return true;
    }

    bool expect(std::string_view text, std::size_t& pos, char c)
    {
        if (pos >= text.size() || text[pos] != c)
            return false;
        ++pos;
        return true;
    }

    // Whether the space-separated token list `list` holds `token`, without regard to ASCII case.
    bool hasToken(std::string_view list, std::string_view token)
    {
        // Tokens are separated by any run of whitespace, so rel=' Canonical  alternate ' holds
        // 'canonical'.
        std::size_t pos = 0;
        while (pos < list.size()) {
            while (pos < list.size() && isSpace(list[pos]))
                ++pos;
            std::size_t end = pos;
            while (end < list.size() && !isSpace(list[end]))
                ++end;
            if (end > pos && compareNoCase(list.substr(pos, end - pos), token) == 0)
                return true;
            pos = end;
        }
        return false;
    }

    bool attributeIs(const GumboNode& node, const char* name, std::string_view value)
    {
        const char* actual = attributeOf(node, name);
        // A missing attribute never matches; a present value is trimmed before the
        // case-insensitive comparison.
        return actual != nullptr && compareNoCase(trimmed(actual), value) == 0;
    }

    // The first valid dateModified of a JSON-LD value, in document order: an object's own before
    // those nested in it (its @graph among them), an array's items in turn.
    std::optional<StatedDate> jsonLdModified(const nlohmann::ordered_json& value)
    {
        if (value.is_array()) {
            for (const auto& item : value) {
                if (std::optional<StatedDate> date = jsonLdModified(item))
                    return date;
            }
            return std::nullopt;
        }
        if (!value.is_object())
            return std::nullopt;
        if (const auto own = value.find("dateModified"); own != value.end()) {
            // Written as a text, a list of texts or a typed value {"@value": "..."}.
            const auto candidates = own->is_array() ? *own : nlohmann::ordered_json::array({ *own });
            for (const auto& candidate : candidates) {
                const auto* text = &candidate;
                if (candidate.is_object() && candidate.contains("@value"))
                    text = &candidate["@value"];
                if (text->is_string()) {
                    if (std::optional<StatedDate> date = parseW3cDate(text->get_ref<const std::string&>()))
                        return date;
                }
            }
        }
        // Members are searched depth-first in their written order, which ordered_json keeps;
        // dateModified is skipped here because its value was already tried above.
        for (const auto& [key, member] : value.items()) {
            if (key == "dateModified")
                continue;
            if (std::optional<StatedDate> date = jsonLdModified(member))
                return date;
        }
        return std::nullopt;
    }

    std::string textOf(const GumboNode& element)
    {
        std::string text;
        const GumboVector& children = element.v.element.children;
        // Only the element's direct text, CDATA and whitespace children are joined; text inside
        // nested elements is not included.
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_CDATA
                || child->type == GUMBO_NODE_WHITESPACE)
                text += child->v.text.text;
        }
        return text;
    }

    // "5; url=/next", "0;URL='/next'", "3, /next": the URL part, unquoted; empty when there is none.
    std::string refreshTarget(std::string_view content)
    {
        std::size_t pos = 0;
        content = trimmed(content);
        // The content must start with a delay; without leading digits there is no target, so
        // 'url=/next' alone gives an empty string.
        while (pos < content.size() && (isDigit(content[pos]) || content[pos] == '.'))
            ++pos;
        if (pos == 0)
            return {};
        while (pos < content.size() && isSpace(content[pos]))
            ++pos;
        // A single ';' or ',' may follow the delay.
        if (pos < content.size() && (content[pos] == ';' || content[pos] == ','))
            ++pos;
        std::string_view rest = trimmed(content.substr(pos));
        // The 'url' prefix is dropped only when '=' follows it, so a bare target such as 'urlpage'
        // is kept whole.
        if (rest.size() >= 3 && compareNoCase(rest.substr(0, 3), "url") == 0) {
            std::string_view afterName = trimmed(rest.substr(3));
            if (!afterName.empty() && afterName.front() == '=')
                rest = trimmed(afterName.substr(1));
        }
        // The opening quote is removed and the matching quote ends the value; with no closing
        // quote the rest is kept, so 0;URL='/next' gives /next.
        if (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) {
            const char quote = rest.front();
            rest.remove_prefix(1);
            const std::size_t end = rest.find(quote);
            if (end != std::string_view::npos)
                rest = rest.substr(0, end);
        }
        return std::string(trimmed(rest));
    }

    // What the walk over the document found, each kind's first in document order.
    struct Found {
        std::optional<StatedDate> jsonLd;
        std::optional<StatedDate> meta;
        std::optional<StatedDate> itemprop;
        std::string canonical;
        // Set by the first http-equiv refresh meta even when it yields no target, so later refresh
        // metas are not read.
        bool hasRefresh = false;
        std::string refresh;
    };

    void visit(const GumboNode& node, Found& found)
    {
        const GumboTag tag = node.v.element.tag;
        // Once a JSON-LD date is found, later scripts are skipped. A script whose JSON holds no
        // valid date leaves jsonLd empty, so the next script is still tried.
        if (tag == GUMBO_TAG_SCRIPT && !found.jsonLd) {
            const char* type = attributeOf(node, "type");
            // Parameters after ';' in the type are cut off, so 'application/ld+json;
            // charset=utf-8' still matches.
            const std::string_view mime = type != nullptr
                ? trimmed(std::string_view(type).substr(0, std::string_view(type).find(';')))
                : std::string_view();
            if (compareNoCase(mime, "application/ld+json") == 0) {
                // With exceptions turned off, bad JSON gives a discarded value instead of
                // throwing.
                const nlohmann::ordered_json json = nlohmann::ordered_json::parse(textOf(node), nullptr, false);
                if (!json.is_discarded())
                    found.jsonLd = jsonLdModified(json);
            }
        } else if (tag == GUMBO_TAG_META) {
            // A content that fails to parse leaves meta empty, so a later article:modified_time
            // meta can still supply the date.
            if (!found.meta && attributeIs(node, "property", "article:modified_time")) {
                if (const char* content = attributeOf(node, "content"))
                    found.meta = parseW3cDate(trimmed(content));
            }
            if (!found.hasRefresh && attributeIs(node, "http-equiv", "refresh")) {
                found.hasRefresh = true;
                if (const char* content = attributeOf(node, "content"))
                    found.refresh = refreshTarget(content);
            }
        } else if (tag == GUMBO_TAG_LINK && found.canonical.empty()) {
            const char* rel = attributeOf(node, "rel");
            const char* href = attributeOf(node, "href");
            if (rel != nullptr && href != nullptr && hasToken(rel, "canonical"))
                found.canonical = std::string(trimmed(href));
        }
        // This is checked on every element whatever its tag. content is preferred over datetime,
        // so <time itemprop="dateModified" datetime="..."> is read from datetime.
        if (!found.itemprop) {
            const char* itemprop = attributeOf(node, "itemprop");
            if (itemprop != nullptr && hasToken(itemprop, "dateModified")) {
                const char* value = attributeOf(node, "content");
                if (value == nullptr)
                    value = attributeOf(node, "datetime");
                if (value != nullptr)
                    found.itemprop = parseW3cDate(trimmed(value));
            }
        }
    }

    std::int64_t daysFromCivil(int y, int m, int d)
    {
        using namespace std::chrono;
        // Counts days since 1970-01-01 in the proleptic Gregorian calendar; 1970-01-02 gives 1.
        return sys_days(year(y) / month(static_cast<unsigned>(m)) / day(static_cast<unsigned>(d)))
            .time_since_epoch()
            .count();
    }

    // A header's comma-separated list, each part trimmed; commas inside <...> or quotes do not separate.
    std::vector<std::string_view> splitList(std::string_view value)
    {
        std::vector<std::string_view> parts;
        bool inAngle = false;
        bool inQuote = false;
        std::size_t start = 0;
        // The loop runs one step past the end so the last part is flushed, and empty parts are
        // dropped; '<a,b>; rel=x, <c>' splits into two parts.
        for (std::size_t i = 0; i <= value.size(); ++i) {
            if (i == value.size() || (value[i] == ',' && !inAngle && !inQuote)) {
                if (const std::string_view part = trimmed(value.substr(start, i - start)); !part.empty())
                    parts.push_back(part);
                start = i + 1;
                continue;
            }
            // Quotes are not tracked inside <...>, and angle brackets are not tracked inside
            // quotes.
            if (value[i] == '"' && !inAngle)
                inQuote = !inQuote;
            else if (value[i] == '<' && !inQuote)
                inAngle = true;
            else if (value[i] == '>' && !inQuote)
                inAngle = false;
        }
        return parts;
    }

} // namespace

std::optional<StatedDate> parseW3cDate(std::string_view text)
{
    text = trimmed(text);
    std::size_t pos = 0;
    int y = 0;
    int mo = 0;
    int d = 0;
    // The date must be exactly YYYY-MM-DD. A date alone, such as 2024-05-01, returns midnight UTC
    // with hasTime false.
    if (!readNumber(text, pos, 4, y) || !expect(text, pos, '-') || !readNumber(text, pos, 2, mo)
        || !expect(text, pos, '-') || !readNumber(text, pos, 2, d))
        return std::nullopt;
    // Years before 1970 are refused, so the day count is never negative before a zone is applied.
    if (y < 1970 || mo < 1 || mo > 12 || d < 1)
        return std::nullopt;
    const std::chrono::year_month_day ymd { std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
        std::chrono::day(static_cast<unsigned>(d)) };
    // ok() refuses days that do not exist, such as 2023-02-29 or 2024-04-31.
    if (!ymd.ok())
        return std::nullopt;
    StatedDate date { daysFromCivil(y, mo, d) * 86400, false };
    if (pos == text.size())
        return date;
    // A time may follow after 'T', 't' or a space; anything else after the date is refused.
    if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ')
        return std::nullopt;
    ++pos;
    int h = 0;
    int mi = 0;
    int s = 0;
    if (!readNumber(text, pos, 2, h) || !expect(text, pos, ':') || !readNumber(text, pos, 2, mi))
        return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!readNumber(text, pos, 2, s))
            return std::nullopt;
        // Fractional seconds need at least one digit and are then dropped.
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            const std::size_t digits = pos;
            while (pos < text.size() && isDigit(text[pos]))
                ++pos;
            if (pos == digits)
                return std::nullopt;
        }
    }
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    std::int64_t offset = 0;
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0;
        int om = 0;
        if (!readNumber(text, pos, 2, oh))
            return std::nullopt;
        // The colon in the offset is optional, so +0530 and +05:30 both give 19800 seconds.
        if (pos < text.size() && text[pos] == ':')
            ++pos;
        if (!readNumber(text, pos, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offset = sign * (oh * 3600 + om * 60);
    }
    if (pos != text.size())
        return std::nullopt;
    // The offset is subtracted to reach UTC, so 2024-05-01T10:00+02:00 gives 08:00 UTC;
    // 1970-01-01T00:30+01:00 comes to -1800 and is refused by the check below.
    date.seconds += h * 3600 + mi * 60 + s - offset;
    date.hasTime = true;
    // The zone may move the instant out of the years a sitemap date holds.
    if (date.seconds < 0 || date.seconds > 253402300799)
        return std::nullopt;
    return date;
}

std::string w3cDate(const StatedDate& date)
{
    using namespace std::chrono;
    const sys_seconds instant { seconds(date.seconds) };
    // Flooring to days splits the instant into a date and a time of day. A date with no time
    // prints only YYYY-MM-DD, and a timed one always prints +00:00 because seconds are UTC.
    const sys_days dayStart = floor<days>(instant);
    const year_month_day ymd(dayStart);
    const hh_mm_ss<seconds> time(instant - dayStart);
    char text[48];
    if (!date.hasTime) {
        std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
            static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    } else {
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d+00:00", static_cast<int>(ymd.year()),
            static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
            static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()));
    }
    return text;
}

PageFacts readPageFacts(std::string_view html)
{
    const GumboDocument document(html);
    Found found;
    // An explicit stack replaces recursion. Children are pushed in reverse so the first child pops
    // first, which keeps document order for visit's first-found fields.
    std::vector<const GumboNode*> pending;
    if (document.root() != nullptr)
        pending.push_back(document.root());
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        // Only element and template nodes carry v.element, so every other node kind is skipped
        // before those fields are read.
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        visit(*node, found);
        const GumboVector& children = node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    }
    PageFacts facts;
    // JSON-LD wins over the article meta, which wins over itemprop, wherever each appears in the
    // page.
    facts.modified = found.jsonLd ? found.jsonLd : found.meta ? found.meta : found.itemprop;
    facts.canonical = std::move(found.canonical);
    // refresh is empty both when the page has no refresh meta and when its content names no
    // target.
    facts.refresh = std::move(found.refresh);
    return facts;
}

std::string canonicalFromLinkHeaders(const std::vector<std::string>& values)
{
    for (const std::string& value : values) {
        for (const std::string_view link : splitList(value)) {
            // A link must be written as <target> followed by its parameters; parts that do not
            // start with '<', or have no '>', are skipped.
            if (!link.starts_with('<'))
                continue;
            const std::size_t close = link.find('>');
            if (close == std::string_view::npos)
                continue;
            const std::string_view target = trimmed(link.substr(1, close - 1));
            // The parameters: `; rel="canonical"`, `;rel=canonical`, a list of relations in quotes.
            std::string_view params = link.substr(close + 1);
            std::size_t pos = 0;
            while ((pos = params.find(';', pos)) != std::string_view::npos) {
                ++pos;
                std::size_t end = params.find(';', pos);
                std::string_view param = trimmed(params.substr(pos, end == std::string_view::npos ? end : end - pos));
                const std::size_t equals = param.find('=');
                if (equals == std::string_view::npos || compareNoCase(trimmed(param.substr(0, equals)), "rel") != 0)
                    continue;
                std::string_view rel = trimmed(param.substr(equals + 1));
                if (rel.size() >= 2 && rel.front() == '"' && rel.back() == '"')
                    rel = rel.substr(1, rel.size() - 2);
                if (hasToken(rel, "canonical"))
                    return std::string(target);
            }
        }
    }
    // Returns empty when no Link value names a canonical target.
    return {};
}

bool noindexFromRobotsTags(const std::vector<std::string>& values, std::string_view productToken)
{
    for (const std::string& value : values) {
        // A value names its crawler first ("googlebot: noindex"), or none for all; the name holds
        // for the directives after it in the same value.
        bool forUs = true;
        for (std::string_view part : splitList(value)) {
            const std::size_t colon = part.find(':');
            if (colon != std::string_view::npos) {
                const std::string_view name = trimmed(part.substr(0, colon));
                // "unavailable_after: <date>" is a directive, not a crawler's name.
                if (compareNoCase(name, "unavailable_after") == 0)
                    continue;
                // A crawler name applies to the directives after it until another name appears;
                // 'otherbot: noindex, noarchive' gives false unless productToken is otherbot.
                forUs = compareNoCase(name, productToken) == 0;
                part = trimmed(part.substr(colon + 1));
            }
            // 'none' counts as noindex here, like 'noindex' itself.
            if (forUs && (compareNoCase(part, "noindex") == 0 || compareNoCase(part, "none") == 0))
                return true;
        }
    }
    return false;
}

} // namespace quillon
