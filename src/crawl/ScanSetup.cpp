/*
 * Turns a ScanSetup into its request settings and checks the texts typed for the scan's choices.
 * The parsers accept plain ASCII digits only, with no sign or spaces, and return nullopt instead
 * of throwing.
 */
#include "crawl/ScanSetup.h"

#include "web/HttpClient.h"

#include <algorithm>

namespace quillon {

Politeness politenessOf(const ScanSetup& setup)
{
    // Only the rate cap and the retry count come from the setup; the other politeness fields keep
    // their defaults.
    Politeness politeness;
    politeness.maxRate = setup.maxRate;
    politeness.retries = setup.retries;
    return politeness;
}

void applyRequestChoices(const ScanSetup& setup)
{
    setUserAgent(setup.userAgent);
    setExtraCertificateAuthority(setup.cacert);
}

std::optional<double> parseRequestRate(std::string_view text)
{
    double value = 0;
    double scale = 0;
    bool digits = false;
    // The length cap of 12 keeps both parsers' accumulated value far below the range of a long
    // long.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    for (const char c : text) {
        // Only the first '.' starts the fraction; a second one is not a digit and rejects the
        // text. For example, "2.75" gives 2, then 2.7 with scale 0.1, then 2.75 with scale 0.01.
        // ".5" and "5." are accepted.
        if (c == '.' && scale == 0) {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                scale /= 10;
                value += (c - '0') * scale;
            }
        } else {
            return std::nullopt;
        }
    }
    // A text holding only a dot has no digits, and "0" or "0.0" gives 0, so each of them is
    // refused.
    if (!digits || value <= 0 || value > 1000)
        return std::nullopt;
    return value;
}

std::optional<long long> parseWholeNumber(std::string_view text, long long low, long long high)
{
    // Leading zeros are accepted: "007" reads as 7.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<std::chrono::seconds> parseScanDuration(std::string_view text)
{
    std::string_view number = text;
    long long unit = 1;
    if (!text.empty() && (text.back() == 's' || text.back() == 'm' || text.back() == 'h')) {
        unit = text.back() == 'h' ? 3600 : text.back() == 'm' ? 60 : 1;
        number.remove_suffix(1);
    }
    // The number without its unit is at most nine digits and at least 1, so 999999999 hours, about
    // 3.6e12 seconds, still fits. "90s" gives 90 and "2h" gives 7200, while a bare "h" leaves an
    // empty number and is refused.
    if (number.size() > 9)
        return std::nullopt;
    const std::optional<long long> value = parseWholeNumber(number, 1, 999'999'999);
    if (!value)
        return std::nullopt;
    return std::chrono::seconds(*value * unit);
}

std::optional<std::vector<std::string>> parseParamList(std::string_view list)
{
    std::vector<std::string> params;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = list.find(',', at);
        const std::string_view param
            = list.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        // An empty list, a leading, trailing or doubled comma, or a lone "*" rejects the whole
        // list. For example, "utm_*,gclid" gives {"utm_*", "gclid"}.
        if (param.empty() || param == "*")
            return std::nullopt;
        params.emplace_back(param);
        if (comma == std::string_view::npos)
            return params;
        at = comma + 1;
    }
}

bool validPathPattern(std::string_view pattern)
{
    return pattern.starts_with('/') || pattern.starts_with('*');
}

bool validUserAgent(std::string_view agent)
{
    // The byte is read as unsigned so that bytes of 0x80 and above pass, while tab, CR, LF and the
    // other controls below 0x20, and DEL, are refused.
    return !agent.empty() && std::none_of(agent.begin(), agent.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

} // namespace quillon
