// Per-turn cost of tavmatch against the floor, measured side by side in one run.
//
// The floor: a bare loop that writes the start position, spawns the instant test player in
// that folder, reaps it and reads the position it wrote, the least any runner must do per turn.
// tavmatch: whole runs between two copies of the same player at --concurrency 1, divided by
// the turns the records count. The player is told never to declare a win, so that games run
// to the turn limit like real ones and the run's fixed costs spread as they would. Both are
// repeated; the medians and their ratio are printed. Then the same runs with --sandbox, each
// player a copy in a folder of its own as contest mode wants, against the same runs without:
// the added milliseconds per turn and the ratio.
//
//   match_overhead [rounds]
#include "core/game_record.h"
#include "core/position_text.h"
#include "core/sandbox.h"
#include "logic/position_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int turnsPerFloorRound = 200;
const int gamesPerRunnerRound = 4;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double floorMsPerTurn(const QString& folder) {
    const QByteArray start =
        tav::match::positionFileText(tav::logic::readPosition(QString(":/res/3.txt"), 3));
    const QByteArray player = QByteArray(INSTANT_PLAYER_PATH);
    char* const arguments[] = {const_cast<char*>(player.constData()), nullptr};
    QDir::setCurrent(folder);
    QElapsedTimer clock;
    clock.start();
    for (int turn = 0; turn < turnsPerFloorRound; ++turn) {
        QFile file("matrix.txt");
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(start);
        file.close();
        pid_t pid = 0;
        if (posix_spawn(&pid, arguments[0], nullptr, nullptr, arguments, environ) != 0)
            qFatal("cannot start the test player");
        waitpid(pid, nullptr, 0);
        tav::logic::readPosition("matrix.txt", 3);
    }
    return clock.nsecsElapsed() / 1e6 / turnsPerFloorRound;
}

// Copies of the instant player, each in a folder of its own that the sandbox's user (when
// this runs as root) may enter.
QStringList playerCopies(const QString& folder) {
    QStringList copies;
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeOther);
    for (const QString& name : {"p", "q"}) {
        QDir().mkpath(folder + "/" + name);
        const QString copy = folder + "/" + name + "/player";
        if (!QFile::exists(copy) && !QFile::copy(INSTANT_PLAYER_PATH, copy))
            qFatal("cannot copy the test player");
        copies.append(copy);
    }
    return copies;
}

double tavmatchMsPerTurn(const QString& folder, const QString& name, const QStringList& players,
                         const QStringList& extra = {}) {
    const QString out = folder + "/" + name;
    QProcess runner;
    runner.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAV_NEVER_WIN", "1");
    runner.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    runner.start(TAVMATCH_PATH,
                 QStringList{"--player", "p=" + players[0], "--player", "q=" + players[1], "--type",
                             "3", "--games", QString::number(gamesPerRunnerRound), "--seed", "1",
                             "--concurrency", "1", "--out", out} +
                     extra);
    runner.waitForFinished(-1);
    if (runner.exitCode() != 0)
        qFatal("tavmatch failed: %s", runner.readAllStandardError().constData());
    const double elapsedMs = clock.nsecsElapsed() / 1e6;
    int turns = 0;
    for (int index = 0; index < gamesPerRunnerRound; ++index) {
        const auto json =
            tav::match::readJsonFile(QString("%1/games/%2/game.json").arg(out).arg(index));
        if (!json)
            qFatal("game %d has no record", index);
        turns += tav::match::gameRecordFromJson(*json)->turns.size();
    }
    return elapsedMs / turns;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir folder;
    const QStringList instant{INSTANT_PLAYER_PATH, INSTANT_PLAYER_PATH};
    std::vector<double> floors, runs;
    // Interleaved, so that a change in the machine's load touches both alike.
    for (int round = 0; round < rounds; ++round) {
        floors.push_back(floorMsPerTurn(folder.path()));
        runs.push_back(tavmatchMsPerTurn(folder.path(), QString("run%1").arg(round), instant));
    }
    const double floor = median(floors);
    const double run = median(runs);
    std::printf("floor    %.3f ms per turn (median of %d rounds of %d turns)\n", floor, rounds,
                turnsPerFloorRound);
    std::printf("tavmatch %.3f ms per turn (median of %d runs of %d games)\n", run, rounds,
                gamesPerRunnerRound);
    std::printf("ratio    %.2f (goal: at most 1.3)\n", run / floor);

    if (const std::optional<QString> problem = tav::match::sandboxUnavailable()) {
        std::printf("sandbox  not measured: %s\n", qPrintable(*problem));
        return 0;
    }
    const QStringList copies = playerCopies(folder.path());
    std::vector<double> plain, sandboxed;
    for (int round = 0; round < rounds; ++round) {
        plain.push_back(tavmatchMsPerTurn(folder.path(), QString("plain%1").arg(round), copies));
        sandboxed.push_back(tavmatchMsPerTurn(folder.path(), QString("sandboxed%1").arg(round),
                                              copies, {"--sandbox"}));
    }
    const double without = median(plain);
    const double with = median(sandboxed);
    std::printf("without --sandbox %.3f ms per turn, with %.3f ms: %+.3f ms, ratio %.2f "
                "(goal: at most 3 ms more)\n",
                without, with, with - without, with / without);
    return 0;
}
