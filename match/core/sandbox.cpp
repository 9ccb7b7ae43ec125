#include "core/sandbox.h"

#include "core/process_tree.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tav::match {

namespace {

// Sandboxed players run as "nobody" when the runner is root.
constexpr uid_t sandboxUid = 65534;
constexpr gid_t sandboxGid = 65534;

constexpr qint64 megabyte = 1024 * 1024;

// Host folders that hold other people's files or the host's sockets (a socket in /run
// reaches its service without any network).
const char* const hostPrivateFolders[] = {"/home", "/root", "/run", "/var/run", "/var/tmp", "/tmp"};

QString bubblewrap() {
    return QStandardPaths::findExecutable("bwrap");
}

} // namespace

std::optional<QString> sandboxUnavailable() {
    const QString program = bubblewrap();
    if (program.isEmpty())
        return QString("bubblewrap (bwrap) is not installed; install the package bubblewrap");
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    prepareSandboxedStart(probe, SandboxLimits(), QByteArray());
    probe.start(program, {"--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", "--dev",
                          "/dev", "--proc", "/proc", "true"});
    const qint64 group = probe.waitForStarted() ? probe.processId() : 0;
    const bool works = probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
                       probe.exitCode() == 0;
    probe.kill();
    probe.waitForFinished();
    // The sandbox's own init outlives its parent for a moment; a subreaper must reap it.
    endProcessTree(group);
    if (!works) {
        const QString said = QString::fromLocal8Bit(probe.readAll()).trimmed();
        return "the kernel refuses the namespaces a sandbox needs" +
               (said.isEmpty() ? QString() : " (bwrap: " + said + ")");
    }
    return std::nullopt;
}

SandboxCommand sandboxCommand(const SandboxLayout& layout, const SandboxLimits& limits) {
    QStringList arguments{"--unshare-all",
                          "--die-with-parent",
                          "--new-session",
                          "--ro-bind",
                          "/",
                          "/",
                          "--dev",
                          "/dev",
                          "--proc",
                          "/proc"};
    for (const char* folder : hostPrivateFolders)
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            arguments << "--tmpfs" << folder;
    arguments << "--size" << QString::number(limits.tmpMb * megabyte) << "--tmpfs"
              << "/tmp";
    for (const QString& hidden : layout.hiddenFolders)
        arguments << "--tmpfs" << hidden;
    // Mounted last, so that they show through whatever covers the folders above them.
    const QString programFolder = QFileInfo(layout.program).absolutePath();
    arguments << "--ro-bind" << programFolder << programFolder;
    arguments << "--bind" << layout.workFolder << layout.workFolder;
    arguments << "--chdir" << layout.workFolder << "--setenv"
              << "HOME" << layout.workFolder;
    arguments << "--setenv"
              << "TMPDIR"
              << "/tmp";
    // Read-only only now: the folders shown through them needed their mount points made.
    for (const QString& hidden : layout.hiddenFolders)
        arguments << "--remount-ro" << hidden;
    // The host may live where a folder above hides it, as the program may.
    arguments << "--ro-bind" << layout.turnHost << layout.turnHost;
    arguments << layout.turnHost << QString::number(limits.maxProcesses) << layout.program;
    return {bubblewrap(), arguments};
}

QString turnHostProgram() {
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {here + "/tavmatch-turn-host", here + "/../libexec/tavmatch/tavmatch-turn-host"})
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    return QString();
}

void prepareSandboxedStart(QProcess& process, const SandboxLimits& limits,
                           const QByteArray& memoryCgroupJoinFile) {
    const rlim_t memory = static_cast<rlim_t>(limits.memoryMb) * megabyte;
    const rlim_t fileSize = static_cast<rlim_t>(limits.maxFileMb) * megabyte;
    // Runs in the child between fork and exec: only async-signal-safe calls belong here.
    process.setChildProcessModifier([memory, fileSize, memoryCgroupJoinFile] {
        setpgid(0, 0);
        if (!memoryCgroupJoinFile.isEmpty()) {
            // Joined as root, before the change of user below; never run without the limit.
            const int join = open(memoryCgroupJoinFile.constData(), O_WRONLY | O_CLOEXEC);
            if (join < 0 || write(join, "0", 1) != 1)
                _exit(126);
            close(join);
        } else {
            const rlimit memoryLimit{memory, memory};
            setrlimit(RLIMIT_AS, &memoryLimit);
        }
        const rlimit fileLimit{fileSize, fileSize};
        setrlimit(RLIMIT_FSIZE, &fileLimit);
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(sandboxGid) != 0 || setuid(sandboxUid) != 0)
                _exit(126); // never run a player as root
        }
    });
}

bool handOverToSandboxUser(const QString& path) {
    if (geteuid() != 0)
        return true;
    return chown(QFile::encodeName(path).constData(), sandboxUid, sandboxGid) == 0;
}

std::optional<QString> limitThatEnded(int signal) {
    switch (signal) {
    case SIGXCPU:
        return cpuLimitName();
    case SIGXFSZ:
        return QString("file size limit");
    default:
        return std::nullopt;
    }
}

QString memoryLimitName() {
    return QString("memory limit");
}

QString cpuLimitName() {
    return QString("CPU time limit");
}

} // namespace tav::match
