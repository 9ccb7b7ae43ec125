/*
 * Checks whether a sandboxed contest can run and derives its per-turn settings. contestRefusal
 * tests, in order, that the sandbox is available, that the turn host exists, and that no two
 * players share a folder. When running as root it also checks that the unprivileged sandbox user
 * can reach the turn host, each player and the run's games folder, and the first failure becomes
 * the message. The other helpers copy limits, round a turn budget up to CPU seconds, open run
 * folders to others and pick a game's work folder.
 */
#include "runner/contest.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace tav::runner {

namespace {

// Sandboxed players run as an unprivileged user when the runner is root; that user reaches a
// path only through folders that others may enter.
bool othersMay(const QString& path, mode_t bits) {
    struct stat status {};
    // A path that cannot be stat'ed counts as closed, and every requested bit must be set.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
           (status.st_mode & bits) == bits;
}

// The first folder on the way to `path` that others may not enter, or nothing.
std::optional<QString> closedFolderOnTheWay(const QString& path) {
    // Starts at the containing folder; the path itself is not tested here.
    QString folder = QFileInfo(path).absolutePath();
    while (true) {
        // Folders that do not exist are passed over.
        if (QFileInfo::exists(folder) && !othersMay(folder, S_IXOTH))
            return folder;
        const QString parent = QFileInfo(folder).absolutePath();
        // The root's absolutePath is the root itself, which ends the climb.
        if (parent == folder)
            return std::nullopt;
        folder = parent;
    }
}

} // namespace

std::optional<QString> contestRefusal(const MatchOptions& options, const QString& dir) {
    if (const std::optional<QString> problem = tav::match::sandboxUnavailable())
        return "--sandbox: " + *problem;
    const QString turnHost = tav::match::turnHostProgram();
    if (turnHost.isEmpty())
        return QString("--sandbox: tavmatch-turn-host, which runs the turns inside each sandbox, "
                       "is missing beside tavmatch; build or install tavmatch again");
    // Each unordered pair of players is compared once.
    for (int first = 0; first < options.players.size(); ++first)
        for (int second = first + 1; second < options.players.size(); ++second) {
            const PlayerEntry& one = options.players[first];
            const PlayerEntry& other = options.players[second];
            if (QFileInfo(one.path).absolutePath() == QFileInfo(other.path).absolutePath())
                return QString("--sandbox: players %1 and %2 share the folder %3; a sandboxed "
                               "player sees its whole folder, so give each its own")
                    .arg(one.name, other.name, QFileInfo(one.path).absolutePath());
        }
    // Only a root runner hands players to the other user, so only then are others' permissions
    // checked.
    if (geteuid() != 0)
        return std::nullopt;
    const QString user = "the sandbox's user (uid 65534)";
    if (const std::optional<QString> closed = closedFolderOnTheWay(turnHost))
        return QString("--sandbox: %1 cannot enter %2 on the way to %3; chmod o+x it")
            .arg(user, *closed, turnHost);
    for (const PlayerEntry& player : options.players) {
        if (const std::optional<QString> closed = closedFolderOnTheWay(player.path))
            return QString("--sandbox: player %1: %2 cannot enter %3; chmod o+x it")
                .arg(player.name, user, *closed);
        // Reaching the player's folder is not enough: the file itself must be readable and
        // runnable by others.
        if (!othersMay(player.path, S_IROTH | S_IXOTH))
            return QString("--sandbox: player %1: %2 cannot read and run %3; chmod o+rx it")
                .arg(player.name, user, player.path);
    }
    // The climb starts from the run folder, the parent of games.
    if (const std::optional<QString> closed = closedFolderOnTheWay(dir + "/games"))
        return QString("--sandbox: %1 cannot enter %2 on the way to the run folder; chmod o+x it")
            .arg(user, *closed);
    return std::nullopt;
}

tav::match::SandboxLimits sandboxLimits(const MatchOptions& options) {
    tav::match::SandboxLimits limits;
    limits.memoryMb = options.memoryMb;
    limits.maxProcesses = options.maxProcesses;
    limits.maxFileMb = options.maxFileMb;
    return limits;
}

qint64 turnCpuSeconds(int budgetMs) {
    // Whole seconds, never less than the turn may last: the wall clock ends a turn first.
    return (qint64(std::max(0, budgetMs)) + 999) / 1000;
}

bool openToSandboxUser(const QString& dir) {
    for (const QString& folder : {dir, dir + "/games"})
        if (!QDir().mkpath(folder) ||
            !QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther))
            return false;
    return true;
}

QString workFolderOf(const QString& gameFolder, bool sandbox) {
    // Only sandboxed games get a separate work subfolder.
    return sandbox ? gameFolder + "/work" : gameFolder;
}

} // namespace tav::runner
