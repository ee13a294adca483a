/*
 * Decides whether an address passes the search field's text. The constructor lowers the text once
 * and picks a mode. A text without * or ? is searched for anywhere in the address. A text with
 * them is matched as a glob against the whole address, or only against urlPath when it begins with
 * "/". Both matchers lower each address byte as they compare it, since the stored text is already
 * lowered.
 */
#include "UrlFilter.h"

#include <algorithm>

namespace quillon::editor {

namespace {

    char lower(char c)
    {
        // Only A to Z change. Bytes of 0x80 and above pass through as they are, so a UTF-8 letter
        // matches only in the same case.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }

    // Iterative wildcard matching: on a mismatch, the last * takes one byte more. Linear in practice,
    // never exponential.
    bool globMatches(std::string_view pattern, std::string_view text)
    {
        std::size_t p = 0;
        std::size_t t = 0;
        std::size_t star = std::string_view::npos;
        std::size_t resume = 0;
        while (t < text.size()) {
            // The pattern is already lowered, so only the text byte is lowered here.
            if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == lower(text[t]))) {
                ++p;
                ++t;
            } else if (p < pattern.size() && pattern[p] == '*') {
                star = p++;
                resume = t;
            } else if (star != std::string_view::npos) {
                // Example: pattern "a*c" against "abc". "a" matches, then * is recorded with
                // resume 1. "c" fails against "b", so * takes "b": p 2, t 2. "c" matches, and the
                // match succeeds.
                p = star + 1;
                t = ++resume;
            } else {
                return false;
            }
        }
        // Trailing stars match the empty rest, so "ab*" matches "ab".
        while (p < pattern.size() && pattern[p] == '*')
            ++p;
        return p == pattern.size();
    }

    bool containsNoCase(std::string_view text, std::string_view lowered)
    {
        const auto found = std::search(
            text.begin(), text.end(), lowered.begin(), lowered.end(), [](char a, char b) { return lower(a) == b; });
        // std::search returns text.begin() for an empty needle, and that equals end() when the
        // text is empty too; the second test keeps that case a match.
        return found != text.end() || lowered.empty();
    }

} // namespace

UrlFilter::UrlFilter(std::string_view text)
{
    m_text.reserve(text.size());
    for (const char c : text)
        m_text.push_back(lower(c));
    m_pattern = m_text.find_first_of("*?") != std::string::npos;
    // A plain text starting with "/" is not limited to the path; it is searched for anywhere.
    m_onPath = m_pattern && m_text.starts_with('/');
}

bool UrlFilter::matches(std::string_view url) const
{
    if (m_text.empty())
        return true;
    if (!m_pattern)
        return containsNoCase(url, m_text);
    // In path mode an address without a path gives an empty view, which only patterns made of
    // stars match.
    return globMatches(m_text, m_onPath ? urlPath(url) : url);
}

std::string_view urlPath(std::string_view url)
{
    const std::size_t scheme = url.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t path = url.find('/', hostStart);
    return path == std::string_view::npos ? std::string_view() : url.substr(path);
}

} // namespace quillon::editor
