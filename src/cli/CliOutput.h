#pragma once

// What quillon-cli prints on its standard streams.

#include <string>
#include <string_view>

namespace quillon::cli {

// `line` with each byte below 0x20 and 0x7F written as %HH (upper-case hex), so that a link's
// bytes can neither break the line nor reach the terminal as a control sequence.
std::string printableLine(std::string_view line);

enum class OutputResult {
    Written,
    Failed, // a write failed (a full disk, a closed pipe: SIGPIPE is ignored); errno says why
    Stopped, // a stop signal came while the output waited
};

// Writes all of `bytes` to `fd`. A pipe or a terminal that takes no more is waited for beside the
// stop signals' pipe, so that a reader that stopped reading cannot keep a stop waiting.
OutputResult writeOutput(int fd, std::string_view bytes);

} // namespace quillon::cli
