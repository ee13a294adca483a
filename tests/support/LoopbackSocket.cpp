/*
 * Opens listening sockets on loopback, waits a bounded time for connections and writes buffers out
 * in full, for the hand-written test servers.
 */
#include "LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace quillon::test {

int listenOnLoopback(int& port, int backlog, const char* who)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        throw std::runtime_error(std::string(who) + ": no socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // The port stays zero, so the kernel picks a free one, which getsockname then reads back in
    // network byte order.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, backlog) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        throw std::runtime_error(std::string(who) + ": cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    return listener;
}

int acceptWithin(int listener, int waitMs)
{
    pollfd waiting { listener, POLLIN, 0 };
    // A timeout and a poll error both give -1, so the caller's loop can check its stop flag and
    // call again.
    if (::poll(&waiting, 1, waitMs) <= 0)
        return -1;
    return ::accept(listener, nullptr, nullptr);
}

bool sendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE; a
        // partial send loops on the rest.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

} // namespace quillon::test
