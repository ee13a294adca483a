#pragma once

// The page-level robots directives of an HTML page: <meta name="robots" content="...">.

#include "web/RobotsRules.h"

#include <string_view>

namespace quillon {

struct MetaRobots {
    bool noindex = false; // the page must not be listed
    bool nofollow = false; // the page's links must not be followed
};

// The directives of every <meta> element of `html` whose name is "robots" or `productToken`
// (without regard to ASCII case), joined; "none" stands for both. Comments are skipped.
MetaRobots readMetaRobots(std::string_view html, std::string_view productToken = kRobotsProductToken);

} // namespace quillon
