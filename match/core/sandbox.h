#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QProcess;

namespace tav::match {

// Contest mode: a player program written by somebody else runs in a sandbox of its own. It
// sees the root file system read-only, its own folder read-only, its game's working folder as
// the only writable place, a private /tmp, and nothing of the host's homes, sockets and
// network, nor of what the sandbox description hides (the run's records, other games, the
// opponent's program).

// What a sandboxed player may use.
struct SandboxLimits {
    qint64 memoryMb = 1024; // address space of each of its processes
    int maxProcesses = 64;  // processes and threads inside the sandbox
    qint64 maxFileMb = 64;  // largest file it may write
    qint64 cpuSeconds = 0;  // CPU time of each of its processes; 0 for no limit
    qint64 tmpMb = 64;      // size of its private /tmp
};

// Where a sandboxed player runs. Paths are absolute.
struct SandboxLayout {
    QString program;           // its folder is visible read-only, for data shipped beside it
    QString workFolder;        // the only writable place, holding "matrix.txt"
    QStringList hiddenFolders; // covered by empty folders
};

struct SandboxCommand {
    QString program;
    QStringList arguments;
};

// Why players cannot run sandboxed here (bubblewrap missing, namespaces refused by the
// kernel), or nothing when they can. Tries a real sandbox once.
std::optional<QString> sandboxUnavailable();

// The command that runs the layout's program sandboxed, with no arguments of its own.
SandboxCommand sandboxCommand(const SandboxLayout& layout, const SandboxLimits& limits);

// Makes `process` start as the leader of a new process group with the limits applied, and,
// when this process is root, as an unprivileged user: limits on processes bind no root.
void prepareSandboxedStart(QProcess& process, const SandboxLimits& limits);

// Gives `path` to the user sandboxed players run as, so that it is writable inside; nothing
// to do unless this process is root. False when that fails.
bool handOverToSandboxUser(const QString& path);

// The limit that a sandboxed turn's exit status says ended it ("CPU time limit", "file size
// limit"), or nothing when no limit did. The sandbox reports a program killed by signal N as
// the exit code 128 + N.
std::optional<QString> limitThatEnded(int exitCode);

} // namespace tav::match
