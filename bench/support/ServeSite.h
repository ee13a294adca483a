#pragma once

// Serving a benchmark's site on a fixed loopback port, for measuring another crawler against it.

#include <httplib.h>

namespace quillon::bench {

// Binds 127.0.0.1:`port`, says on standard output that `pages` pages are served, and serves until
// SIGINT or SIGTERM. Answers false when the port cannot be bound.
bool serveUntilSignal(httplib::Server& server, int port, long pages);

} // namespace quillon::bench
