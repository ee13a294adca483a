#pragma once

// What a fetcher asks of a site's project: the validators of a page fetched before, and the page
// back when the server says it has not changed. The fetcher calls it on the scan's thread.

#include "web/HttpClient.h"
#include "web/PageFetch.h"

#include <memory>
#include <string>

namespace quillon {

class PageMemory {
public:
    virtual ~PageMemory() = default;
    // The validators of a conditional GET of `url`; null for a page with nothing remembered.
    virtual std::shared_ptr<const RequestValidators> validators(const std::string& url) = 0;
    // The page as the engine takes it: a 304's links, directives and date come back from what was
    // remembered, and the page's change is noted for its recording.
    virtual void taken(const std::string& url, FetchedPage& page) = 0;
};

} // namespace quillon
