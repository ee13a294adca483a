// The link harvest over any page body.

#include "FuzzCheck.h"

#include "base/AsciiCase.h"
#include "web/Harvest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using quillon::fuzz::check;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const quillon::LinkList links = quillon::harvestLinks(body);

    std::unordered_set<std::string> folded;
    std::size_t total = 0;
    for (const std::string_view link : links) {
        check(!link.empty(), "an empty value is listed");
        check(folded.insert(quillon::asciiLower(link)).second, "a value is listed twice without regard to case");
        total += link.size();
    }
    // Each value comes from its own stretch of the body: together they never outgrow it.
    check(total <= size, "the values hold more bytes than the body");
    return 0;
}
