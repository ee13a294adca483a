/*
 * Serves an already built server on loopback until the process gets SIGINT or SIGTERM. A
 * file-scope pointer hands the server to the C signal handler, which stops it so that the blocking
 * listen returns.
 */
#include "ServeSite.h"

#include "TestServer.h"

#include <csignal>
#include <cstdio>

namespace quillon::bench {

namespace {

    // The handler reads this pointer. It is set before the handlers are installed, so a signal
    // never finds it missing a server.
    httplib::Server* servedSite = nullptr;

    extern "C" void stopServing(int)
    {
        if (servedSite != nullptr)
            servedSite->stop();
    }

} // namespace

bool serveUntilSignal(httplib::Server& server, int port, long pages)
{
    if (!server.bind_to_port("127.0.0.1", port)) {
        std::fprintf(stderr, "cannot bind 127.0.0.1:%d\n", port);
        return false;
    }
    // This is called only once binding has succeeded, because it needs the port held.
    test::deepenListenQueue(port);
    servedSite = &server;
    std::signal(SIGINT, stopServing);
    std::signal(SIGTERM, stopServing);
    // The line is flushed before listen_after_bind blocks, so a process waiting on standard output
    // sees it while serving goes on.
    std::printf("serving %ld pages on http://127.0.0.1:%d/\n", pages, port);
    std::fflush(stdout);
    server.listen_after_bind();
    // This is reached only after a signal stops the server.
    return true;
}

} // namespace quillon::bench
