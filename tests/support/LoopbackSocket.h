#pragma once

// The socket calls the hand-written loopback servers share, for answers cpp-httplib will not give
// (malformed heads, resets, answers cut in the middle).

#include <string_view>

namespace quillon::test {

// A socket listening on 127.0.0.1 at a free port, written to `port`; throws std::runtime_error naming
// `who` when none can be had.
int listenOnLoopback(int& port, int backlog, const char* who);
// The next connection, or -1 when none came within `waitMs` (so that a server's loop can see its stop).
int acceptWithin(int listener, int waitMs);
// Every byte of `bytes`, or false once the peer has gone.
bool sendAll(int socket, std::string_view bytes);

} // namespace quillon::test
