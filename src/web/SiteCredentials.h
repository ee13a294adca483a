#pragma once

// User information typed in a root: taken out of the address, kept apart for the fetcher.

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// A user name and password for requests to one scheme, host and port only.
struct SiteCredentials {
    std::string user; // percent sequences decoded
    std::string password; // percent sequences decoded; empty when none was typed
    std::string scheme; // of the root, as typed
    std::string hostPort; // of the root, as typed

    // Whether a request for `url` may carry them: its scheme, host and port are the root's,
    // ASCII letter case aside. A redirection to another host must not get them.
    bool appliesTo(std::string_view url) const;
};

// A root with its user information removed, and the credentials it held (none when it held no
// user information or an empty one).
struct RootWithoutUserInfo {
    std::string root;
    std::optional<SiteCredentials> credentials;
};

// Takes "user:password@" out of the authority of `root` ("http://user:pw@host/" gives
// "http://host/"); a root without user information is returned as it is.
RootWithoutUserInfo takeUserInfo(std::string_view root);

} // namespace quillon
