// The robots.txt rules over any file and any request target, with the meta directives and the
// exclusion globs over the same bytes.

#include "FuzzCheck.h"

#include "web/Glob.h"
#include "web/MetaRobots.h"
#include "web/RobotsRules.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

    // Every pattern matches itself: "*" and "?" can each stand for themselves.
    check(globMatches(target, target), "a glob does not match its own text");
    check(globMatches("*", target), "\"*\" does not match everything");
    return 0;
}
