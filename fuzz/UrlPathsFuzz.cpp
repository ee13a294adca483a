// The URL path helpers over any link and page texts.

#include "FuzzCheck.h"

#include "web/UrlPaths.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// An empty part is a prefix of any text. The checks below rely on this when a helper returns an
// empty string.
bool isPrefix(std::string_view part, std::string_view whole)
{
    return whole.starts_with(part);
}

} // namespace

// The input splits into a link of at most 4096 bytes and a page made of all the remaining bytes.
// Each helper is then checked on both texts, and the join is checked on the pair.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    using fuzz::check;
    FuzzedDataProvider input(data, size);
    const std::string link = input.ConsumeRandomLengthString(4096);
    const std::string page = input.ConsumeRemainingBytesAsString();

    for (const std::string& s : { link, page }) {
        const std::string up = repertoiresanspagearriere(s);
        // Either s is unchanged, or s is up, a slash, and a tail with no further slash. For
        // example, "a/b/c" must give "a/b".
        check(up == s || (isPrefix(up + "/", s) && s.find('/', up.size() + 1) == std::string::npos),
            "repertoiresanspagearriere is not the text before the last slash");

        const std::string trimmed = vireslashterminal(s);
        // At most one final slash may go, so "x//" may become "x/" but never "x".
        check(trimmed == s || trimmed + "/" == s, "vireslashterminal removes more than one final slash");

        const std::string dir = repertoirecourantdelapage(s);
        check(isPrefix(dir, s), "repertoirecourantdelapage is not a prefix of the address");

        const std::string extension = extensionfichier(s);
        check(extension.empty() || s.find("." + extension) != std::string::npos,
            "extensionfichier is not found after a dot in the address");
    }

    // The link joins the page's folder whole, less the leading "../" it climbs with.
    std::string_view rest = link;
    // Leading "../" steps are stripped. For example, "../../x" leaves "x", the part the join must
    // keep whole.
    while (rest.starts_with("../"))
        rest.remove_prefix(3);
    const std::string joined = transformeavecracinesite(link, page);
    // If this holds, joined is at least rest.size()+1 long, so the substr below cannot underflow.
    check(joined.ends_with("/" + std::string(rest)), "transformeavecracinesite loses part of the link");
    // The text before that "/"+rest must be a prefix of the page, whatever folder the climbing
    // chose.
    check(isPrefix(joined.substr(0, joined.size() - rest.size() - 1), page),
        "transformeavecracinesite does not start with the page's folder");
    return 0;
}
