#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QProcess;
class QByteArray;

namespace tav::match {

// Contest mode: a player program written by somebody else runs in a sandbox of its own. It
// sees the root file system read-only, its own folder read-only, its game's working folder as
// the only writable place, a private /tmp, and nothing of the host's homes, sockets and
// network, nor of what the sandbox description hides (the run's records, other games, the
// opponent's program).

// What a sandboxed player may use.
struct SandboxLimits {
    qint64 memoryMb = 1024; // memory of the whole sandbox, or of each process without a cgroup
    int maxProcesses = 64;  // processes and threads inside the sandbox
    qint64 maxFileMb = 64;  // largest file it may write
    qint64 tmpMb = 64;      // size of its private /tmp
};

// Where a sandboxed player runs. Paths are absolute.
struct SandboxLayout {
    QString program;           // its folder is visible read-only, for data shipped beside it
    QString turnHost;          // the turn host that runs the program's turns inside
    QString workFolder;        // the only writable place, holding "matrix.txt"
    QStringList hiddenFolders; // covered by empty folders
};

struct SandboxCommand {
    QString program;
    QStringList arguments;
};

// The turn host that comes with this program: beside it in a build, in its libexec folder
// once installed; empty when neither has it.
QString turnHostProgram();

// Why players cannot run sandboxed here (bubblewrap missing, namespaces refused by the
// kernel), or nothing when they can. Tries a real sandbox once.
std::optional<QString> sandboxUnavailable();

// The command that starts the layout's turn host sandboxed, serving the layout's program.
SandboxCommand sandboxCommand(const SandboxLayout& layout, const SandboxLimits& limits);

// Makes `process` start as the leader of a new process group with the limits applied, and,
// when this process is root, as an unprivileged user: limits on processes bind no root. With
// `memoryCgroupJoinFile` (see MemoryCgroup) the process joins that cgroup, which limits its
// memory; without, an address-space limit on each process does.
void prepareSandboxedStart(QProcess& process, const SandboxLimits& limits,
                           const QByteArray& memoryCgroupJoinFile);

// Gives `path` to the user sandboxed players run as, so that it is writable inside; nothing
// to do unless this process is root. False when that fails.
bool handOverToSandboxUser(const QString& path);

// The limit that the signal which ended a sandboxed program stands for ("CPU time limit",
// "file size limit"), or nothing when it stands for none.
std::optional<QString> limitThatEnded(int signal);

// The names of the limits the kernel enforces with SIGKILL: for lack of memory, and for a
// program that ignored the CPU time limit's first signal.
QString memoryLimitName();
QString cpuLimitName();

} // namespace tav::match
