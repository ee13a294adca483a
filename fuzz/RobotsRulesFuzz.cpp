// The robots.txt rules over any file and any request target, with the meta directives and the
// exclusion globs over the same bytes.

#include "FuzzCheck.h"

#include "base/Wildcard.h"
#include "web/MetaRobots.h"
#include "web/RobotsRules.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// `text` made into a path a rule can name literally: "/" first, none of the rule syntax's
// special bytes (comment, wildcard, end mark, line ends, blanks).
std::string literalPath(const std::string& text)
{
    std::string path = "/";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c != '#' && c != '*' && c != '$' && byte > 0x20 && byte != 0x7F)
            path += c;
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    using fuzz::check;
    FuzzedDataProvider input(data, size);
    const std::string target = input.ConsumeRandomLengthString(2048);
    const std::string token = input.ConsumeRandomLengthString(32);
    const std::string body = input.ConsumeRemainingBytesAsString();

    const RobotsRules rules = RobotsRules::parse(body);
    const bool allowed = rules.allowed(target);
    check(allowed == RobotsRules::parse(body).allowed(target), "the same file gives another answer");
    check(rules.allowed("/robots.txt"), "/robots.txt itself is disallowed");
    check(!rules.disallowsAll(), "a file that was read disallows everything");
    RobotsRules::parse(body, token).allowed(target);
    readMetaRobots(body);
    readMetaRobots(body, token);

    // A rule that names a path literally matches it, however the path is spelt; an equal Allow wins.
    const std::string path = literalPath(target);
    const bool own = path == "/robots.txt";
    check(RobotsRules::parse("User-agent: *\nDisallow: " + path + "\n").allowed(path) == own,
        "a literal Disallow does not match its own path");
    check(RobotsRules::parse("User-agent: *\nDisallow: " + path + "\nAllow: " + path + "\n").allowed(path),
        "an Allow as long as the Disallow does not win");
    check(RobotsRules::parse("User-agent: *\nDisallow: " + path + "$\n").allowed(path) == own,
        "an anchored literal Disallow does not match its own path");

    // Every pattern matches itself in every flavour: "*" and "?" can each stand for themselves; a
    // prefix match is a whole match or a match of a longer text.
    for (const Wildcards flavour : { Wildcards::PrefixStar, Wildcards::WholeStar, Wildcards::WholeStarQuestion }) {
        check(wildcardMatches(target, target, flavour), "a pattern does not match its own text");
        check(wildcardMatches("*", target, flavour), "\"*\" does not match everything");
        check(wildcardMatches(target, target + token, Wildcards::PrefixStar), "a pattern does not match a start");
        const bool whole = wildcardMatches(token, target, flavour);
        if (whole && flavour == Wildcards::WholeStar)
            check(wildcardMatches(token, target, Wildcards::PrefixStar), "a whole match is no prefix match");
        if (whole && flavour == Wildcards::WholeStar)
            check(wildcardMatches(token, target, Wildcards::WholeStarQuestion), "\"?\" as a byte matches less");
    }
    // The longest match decides whatever the order of the rules, however they are indexed: the
    // rules of the body's lines under "*", in their order and reversed, give one answer.
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t end = std::min(body.find('\n', start), body.size());
        // Without "\r", a line is one rule and no user-agent line can hide in it to start a group.
        std::string pattern = body.substr(start, end - start);
        std::erase(pattern, '\r');
        lines.push_back((lines.size() % 2 == 0 ? "Disallow: " : "Allow: ") + pattern);
        start = end + 1;
    }
    std::string forward = "User-agent: *\n";
    std::string backward = forward;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        forward += lines[i] + "\n";
        backward += lines[lines.size() - 1 - i] + "\n";
    }
    check(RobotsRules::parse(forward).allowed(target) == RobotsRules::parse(backward).allowed(target),
        "the order of the rules changes the answer");
    return 0;
}
