/*
 * Runs the program under test in a child process. ExecArguments prepares every argv and envp
 * string before the fork, and spawn sets up the child's descriptors, changes its folder and calls
 * execve. runCli reads both output pipes with poll until each reaches end of file, then reaps the
 * child. CliProcess leaves the child running with its standard error going to a file, and wait or
 * the destructor reaps it.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quillon::test {

namespace {

    // argv and envp, made before the fork: between fork and exec the child may not allocate, as
    // another thread (a test server's) may have held the allocator's lock at the fork.
    class ExecArguments {
    public:
        ExecArguments(const std::string& program, const CliTexts& args, const CliTexts& env)
        {
            m_argvText.push_back(program);
            m_argvText.insert(m_argvText.end(), args.begin(), args.end());
            for (char** e = environ; *e != nullptr; ++e) {
                const std::string_view entry(*e);
                const bool locale
                    = entry.starts_with("LC_ALL=") || entry.starts_with("LC_MESSAGES=") || entry.starts_with("LANG=");
                if (!locale)
                    m_envText.emplace_back(entry);
            }
            m_envText.insert(m_envText.end(), env.begin(), env.end());
            // Pointers are taken only once both text vectors are complete; appending later could
            // reallocate and move short strings, leaving m_argv and m_envp dangling.
            for (std::string& a : m_argvText)
                m_argv.push_back(a.data());
            // execve needs both arrays to end with a null pointer.
            m_argv.push_back(nullptr);
            for (std::string& e : m_envText)
                m_envp.push_back(e.data());
            m_envp.push_back(nullptr);
        }

        // Forks; the child puts `out` and `err` on its descriptors 1 and 2, closes 0 and the descriptors
        // `closed`, enters `cwd` and executes the program.
        pid_t spawn(const std::filesystem::path& cwd, int out, int err, const std::vector<int>& closed = {})
        {
            const std::string folder = cwd.string();
            const pid_t pid = ::fork();
            if (pid < 0)
                throw std::runtime_error("fork failed");
            if (pid == 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(err, STDERR_FILENO);
                ::close(STDIN_FILENO);
                for (const int fd : closed)
                    ::close(fd);
                // An empty cwd keeps the parent's folder. 126 marks a failed chdir and 127 a
                // failed execve, which does not search PATH. _exit skips the parent's atexit
                // handlers in the child.
                if (!folder.empty() && ::chdir(folder.c_str()) != 0)
                    ::_exit(126);
                ::execve(m_argv[0], m_argv.data(), m_envp.data());
                ::_exit(127);
            }
            return pid;
        }

    private:
        CliTexts m_argvText;
        CliTexts m_envText;
        std::vector<char*> m_argv;
        std::vector<char*> m_envp;
    };

    int exitCode(int status)
    {
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

} // namespace

std::string cliProgram()
{
    // An empty QUILLON_CLI counts as unset.
    const char* program = std::getenv("QUILLON_CLI");
    return program != nullptr && *program != '\0' ? program : QUILLON_CLI_PATH;
}

CliRun runCli(
    const CliTexts& args, const std::filesystem::path& cwd, const CliTexts& env, const std::vector<int>& closed)
{
    ExecArguments exec(cliProgram(), args, env);
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps these ends from passing execve. Only the dup2 copies on 1 and 2 reach the
    // program, so no stray write end holds off end of file.
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    // The parent then closes its write ends, so each pipe ends once the child's copies close.
    const pid_t pid = exec.spawn(cwd, outPipe[1], errPipe[1], closed);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    CliRun run;
    // Both pipes are polled together, so a child filling one pipe while the parent waits on the
    // other cannot deadlock.
    pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    std::string* sinks[2] = { &run.out, &run.err };
    int open = 2;
    while (open > 0) {
        // EINTR restarts the poll; any other failure leaves the loop, and descriptors still open
        // are closed below.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // End of file, or a read error other than EINTR, closes that pipe and marks its slot
            // -1, which poll then ignores.
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0)
            ::close(fd.fd);
    }
    int status = 0;
    // Reaping is retried on EINTR, so the exit status is not lost.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    run.exitCode = exitCode(status);
    return run;
}

CliProcess::CliProcess(const CliTexts& args, const std::filesystem::path& cwd, int out, const CliTexts& env)
{
    ExecArguments exec(cliProgram(), args, env);
    const int err = ::open(m_errDir.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0)
        throw std::runtime_error("cannot open the error file");
    // If spawn throws, err is still closed before the exception goes on.
    try {
        m_pid = exec.spawn(cwd, out, err);
    } catch (...) {
        ::close(err);
        throw;
    }
    ::close(err);
}

CliProcess::~CliProcess()
{
    // A child never waited for is killed and reaped when the object goes away.
    if (m_pid > 0 && !m_ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void CliProcess::signal(int number)
{
    ::kill(m_pid, number);
}

int CliProcess::wait()
{
    int status = 0;
    // Checks every 10 ms without blocking; 2,000 rounds make the 20 seconds after which the child
    // is killed, reaped and the test fails.
    for (int waited = 0; ::waitpid(m_pid, &status, WNOHANG) == 0; ++waited) {
        if (waited == 2000) {
            ADD_FAILURE() << "quillon-cli did not end";
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Marks the child reaped, so the destructor does not kill the pid again.
    m_ended = true;
    return exitCode(status);
}

std::string CliProcess::err() const
{
    return readFile(m_errDir.file("stderr"));
}

} // namespace quillon::test
