#include "CliOutput.h"

#include "StopSignals.h"

#include "base/UrlText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::cli {

std::string printableLine(std::string_view line)
{
    return controlsAsPercent(line);
}

OutputResult writeOutput(int fd, std::string_view bytes)
{
    struct stat st { };
    // A regular file never keeps a write waiting; anything else may, and is written a pipe's atomic
    // size at a time, each once poll() says it fits, so that no write blocks.
    const bool mayBlock = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
    const std::size_t chunk = mayBlock ? PIPE_BUF : bytes.size();
    while (!bytes.empty()) {
        if (StopSignals::received() != 0)
            return OutputResult::Stopped;
        if (mayBlock) {
            pollfd fds[2] = { { fd, POLLOUT, 0 }, { StopSignals::wakeDescriptor(), POLLIN, 0 } };
            const int watched = fds[1].fd >= 0 ? 2 : 1;
            if (::poll(fds, watched, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return OutputResult::Failed;
            }
            if (watched == 2 && (fds[1].revents & POLLIN) != 0)
                return OutputResult::Stopped;
        }
        const ssize_t n = ::write(fd, bytes.data(), std::min(chunk, bytes.size()));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return OutputResult::Failed;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return OutputResult::Written;
}

} // namespace quillon::cli
