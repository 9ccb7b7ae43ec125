// The turn host: started once inside a player's sandbox, it runs each of the player's turns
// there when tavmatch asks, so that a turn costs one process start rather than a new sandbox.
// Plain POSIX and standard C++: it runs in the sandbox, beside the player it serves.
//
//   tavmatch-turn-host MAX_PROCESSES PROGRAM

#include "turn_protocol.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tav::turnhost;

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// tavmatch gone means the game is over: there is nobody left to serve.
void say(const std::string& text) {
    if (!writeAll(STDOUT_FILENO, text.data(), text.size()))
        _exit(1);
}

// Ends every process of the sandbox but this one and the namespace's init: the player, what it
// left running and their children, which all come back to this host as their subreaper.
// Signalling -1 reaches every one of them at once, however fast a fork bomb forks.
void endEverythingElse() {
    for (;;) {
        const bool noneLeft = kill(-1, SIGKILL) != 0 && errno == ESRCH;
        while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        if (noneLeft)
            return;
    }
}

// Sends what the player printed on, as it comes. False at the end of its output.
bool forwardOutput(int fd) {
    char buffer[65536];
    ssize_t got;
    do
        got = read(fd, buffer, sizeof buffer);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;
    say(std::string(outWord) + " " + std::to_string(got) + "\n");
    if (!writeAll(STDOUT_FILENO, buffer, static_cast<size_t>(got)))
        _exit(1);
    return true;
}

[[noreturn]] void becomePlayer(const char* program, int output, int startFailure, long cpuSeconds,
                               rlim_t maxProcesses) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
        dup2(output, STDERR_FILENO) < 0)
        _exit(127);
    signal(SIGPIPE, SIG_DFL);
    // Counted in the sandbox's own user namespace: the limit is the sandbox's alone.
    const rlimit processes{maxProcesses, maxProcesses};
    setrlimit(RLIMIT_NPROC, &processes);
    if (cpuSeconds > 0) {
        // SIGXCPU at the limit, SIGKILL a second later for a program that ignores it.
        const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds) + 1};
        setrlimit(RLIMIT_CPU, &cpu);
    }
    // When memory runs out, the kernel ends the player, never the host.
    const int score = open("/proc/self/oom_score_adj", O_WRONLY);
    if (score >= 0) {
        writeAll(score, "1000", 4);
        close(score);
    }
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    execv(program, arguments);
    const int error = errno;
    writeAll(startFailure, reinterpret_cast<const char*>(&error), sizeof error);
    _exit(127);
}

void runTurn(const std::string& key, const char* program, long cpuSeconds, rlim_t maxProcesses) {
    const std::string end = std::string(endWord) + " " + key + " ";
    int output[2];
    int startFailure[2];
    if (pipe2(output, O_CLOEXEC) != 0 || pipe2(startFailure, O_CLOEXEC) != 0) {
        say(end + noStartWord + " " + std::to_string(errno) + "\n");
        return;
    }
    const pid_t player = fork();
    if (player == 0)
        becomePlayer(program, output[1], startFailure[1], cpuSeconds, maxProcesses);
    close(output[1]);
    close(startFailure[1]);
    int error = player < 0 ? errno : 0;
    if (player > 0 && read(startFailure[0], &error, sizeof error) != sizeof error)
        error = 0; // the pipe closed on exec: the program runs
    close(startFailure[0]);
    if (error != 0) {
        endEverythingElse();
        close(output[0]);
        say(end + noStartWord + " " + std::to_string(error) + "\n");
        return;
    }

    // Readable once the player has ended, whatever its output does.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, player, 0));
    int status = 0;
    bool outputOpen = true;
    // Kernels before 5.3 have no such descriptor: the end of the output stands for the end.
    while (ended < 0 && outputOpen)
        outputOpen = forwardOutput(output[0]);
    while (ended >= 0) {
        pollfd watched[2] = {{ended, POLLIN, 0}, {output[0], POLLIN, 0}};
        if (poll(watched, outputOpen ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (outputOpen && watched[1].revents != 0)
            outputOpen = forwardOutput(output[0]);
        if (watched[0].revents != 0)
            break;
    }
    rusage usage{};
    while (wait4(player, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (ended >= 0)
        close(ended);
    // Nothing the player started outlives its turn; then whatever it printed is all there.
    endEverythingElse();
    while (outputOpen)
        outputOpen = forwardOutput(output[0]);
    close(output[0]);
    // A program that ignores SIGXCPU meets SIGKILL at the hard limit, a second later.
    const bool pastCpuLimit =
        cpuSeconds > 0 && usage.ru_utime.tv_sec + usage.ru_stime.tv_sec >= cpuSeconds;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && pastCpuLimit)
        say(end + signalWord + " " + std::to_string(SIGKILL) + " " + cpuLimitWord + "\n");
    else if (WIFSIGNALED(status))
        say(end + signalWord + " " + std::to_string(WTERMSIG(status)) + "\n");
    else
        say(end + exitWord + " " + std::to_string(WEXITSTATUS(status)) + "\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        static const char usage[] = "usage: tavmatch-turn-host MAX_PROCESSES PROGRAM\n";
        writeAll(STDERR_FILENO, usage, sizeof usage - 1);
        return 2;
    }
    const rlim_t maxProcesses = std::strtoul(argv[1], nullptr, 10);
    const char* program = argv[2];
    // Orphans of the player come back here, to be ended with the turn; and the player, running
    // as the same user, may neither trace this host nor reach its descriptors.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    prctl(PR_SET_DUMPABLE, 0);
    signal(SIGPIPE, SIG_IGN);

    std::string key;
    std::string pending;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
        size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            if (key.empty()) {
                key = line;
                if (key.empty())
                    return 2;
                say(std::string(readyLine) + "\n");
                continue;
            }
            // A request without the key was forged: serve nothing more.
            const std::string prefix = std::string(turnWord) + " " + key + " ";
            if (line.compare(0, prefix.size(), prefix) != 0) {
                endEverythingElse();
                return 2;
            }
            runTurn(key, program, std::strtol(line.c_str() + prefix.size(), nullptr, 10),
                    maxProcesses);
        }
    }
    endEverythingElse();
    return 0;
}
