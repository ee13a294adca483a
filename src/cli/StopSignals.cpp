#include "StopSignals.h"

#include "web/HttpClient.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace quillon::cli {

namespace {

    volatile std::sig_atomic_t firstSignal = 0;
    volatile std::sig_atomic_t transfersEndFirst = 0;
    // The self-pipe: the handler writes to [1], a poll() watches [0].
    int wakePipe[2] = { -1, -1 };
    // A terminal that closes (SIGHUP) and Ctrl+\\ (SIGQUIT) would otherwise end the run with its
    // temporary files and lock file left behind.
    constexpr int kSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };
    constexpr int kSignalCount = static_cast<int>(std::size(kSignals));
    struct sigaction previous[kSignalCount];

    extern "C" void onStopSignal(int signal)
    {
        const int savedErrno = errno;
        const bool first = firstSignal == 0;
        if (first)
            firstSignal = signal;
        if (!first || transfersEndFirst == 0)
            abortTransfers();
        const char byte = 1;
        // The pipe does not block: once full, it says all it has to say.
        [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
        errno = savedErrno;
    }

} // namespace

StopSignals::StopSignals()
{
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the pipe that signals wake");
    struct sigaction action { };
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    // One handler at a time: a second signal waits for the first's handler to return.
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    // System calls interrupted by the signal resume; the outputs that could block watch the pipe.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

StopSignals::~StopSignals()
{
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

void StopSignals::letTransfersEndFirst()
{
    transfersEndFirst = 1;
}

int StopSignals::received()
{
    return firstSignal;
}

int StopSignals::exitStatus()
{
    return 128 + firstSignal;
}

int StopSignals::wakeDescriptor()
{
    return wakePipe[0];
}

} // namespace quillon::cli
