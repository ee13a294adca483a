#pragma once

// quillon-cli run as a user runs it: forked and executed, no shell between, in a folder of the test's
// choosing. Its locale variables (LANG, LC_ALL, LC_MESSAGES) are cleared, then the test's own
// "NAME=value" entries are set, so that its language is the one the test asks for.

#include "TempDir.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillon::test {

using CliTexts = std::vector<std::string>;

// The program under test: $QUILLON_CLI when set, else the one this build made.
std::string cliProgram();

struct CliRun {
    int exitCode = -1; // -1 when a signal ended the program
    std::string out;
    std::string err;
};

// Runs quillon-cli to its end with `args` in `cwd`, its standard input closed, and returns what it wrote.
// The descriptors `closed` (standard output or error) are closed in the program as well.
CliRun runCli(const CliTexts& args, const std::filesystem::path& cwd, const CliTexts& env = {},
    const std::vector<int>& closed = {});

// A quillon-cli still running: standard output on the descriptor given, standard error into a file,
// standard input closed. It is killed if the test leaves it running.
class CliProcess {
public:
    CliProcess(const CliTexts& args, const std::filesystem::path& cwd, int out, const CliTexts& env = {});
    ~CliProcess();
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    void signal(int number);
    // The exit status once the program ends; -1 when a signal killed it. A program still running after
    // 20 seconds is hung (a request a stop did not cut short runs up to its 60-second time-out): it is
    // killed and the test fails.
    int wait();
    std::string err() const;

private:
    TempDir m_errDir;
    pid_t m_pid = -1;
    bool m_ended = false;
};

} // namespace quillon::test
