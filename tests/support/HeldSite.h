#pragma once

// A site on loopback that catches a scan mid-way: its page /slow.html answers only once released,
// so that the scan keeps its store for as long as a test needs.
// Pages: / -> a.html, slow.html;  /a.html -> b.html;  /slow.html, /b.html -> nothing.

#include "FixtureSite.h"

#include <string>
#include <vector>

namespace quillon::test {

class HeldSite : public FixtureSite {
public:
    HeldSite()
        : FixtureSite({
            { "/", { anchors({ "a.html", "slow.html" }) } },
            { "/a.html", { anchors({ "b.html" }) } },
            { "/slow.html", heldUntilReleased() },
            { "/b.html", {} },
        })
    {
    }

    std::string root() const { return url(); }
    // The pages a whole scan stores, in their Id order.
    std::vector<std::string> pages() const { return { root() + "/a.html", root() + "/slow.html", root() + "/b.html" }; }

private:
    static std::string anchors(const std::vector<std::string>& links)
    {
        std::string body;
        for (const std::string& link : links)
            body += "<a href=\"" + link + "\">x</a>\n";
        return body;
    }
};

// Lets a held scan go on when it leaves scope, whatever happened before.
struct ReleaseOnExit {
    HeldSite& site;
    ~ReleaseOnExit() { site.release(); }
};

} // namespace quillon::test
