#pragma once

// SIGINT, SIGTERM, SIGHUP and SIGQUIT turned into a stop request. The handler does only what a handler may: it
// records the first signal in a flag, makes the HTTP transfers fail (see letTransfersEndFirst), and writes one byte to
// a pipe that an output waiting to be written can watch. The program reads the flag at its event points and ends
// through its normal returns, so that every temporary file and the store's lock file go.

namespace quillon::cli {

class StopSignals {
public:
    // Installs the handlers until the object goes; one object at a time.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal leaves the transfers under way to end (a scan with a project takes the pages in
    // flight before it stops, for a while at most); a second one aborts them.
    static void letTransfersEndFirst();
    // The signal received first, 0 while none came.
    static int received();
    // The exit status of a run that the signal ended: 128 plus its number (130, 143, 129, 131).
    static int exitStatus();
    // Readable once a signal came: for poll() beside a descriptor that may block.
    static int wakeDescriptor();
};

} // namespace quillon::cli
