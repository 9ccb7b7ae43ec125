// Per-turn cost of tavmatch against the floor, measured side by side in one run.
//
// The floor: a bare loop that writes the start position, spawns the instant test player in
// that folder, reaps it and reads the position it wrote, the least any runner must do per turn.
// tavmatch: whole runs between two copies of the same player at --concurrency 1, divided by
// the turns the records count. The player is told never to declare a win, so that games run
// to the turn limit like real ones and the run's fixed costs spread as they would. Both are
// repeated; the medians and their ratio are printed.
//
//   match_overhead [rounds]
#include "core/game_record.h"
#include "core/position_text.h"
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

double tavmatchMsPerTurn(const QString& folder, int round) {
    const QString out = QString("%1/run%2").arg(folder).arg(round);
    QProcess runner;
    runner.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAV_NEVER_WIN", "1");
    runner.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    runner.start(TAVMATCH_PATH,
                 {"--player", "p=" INSTANT_PLAYER_PATH, "--player", "q=" INSTANT_PLAYER_PATH,
                  "--type", "3", "--games", QString::number(gamesPerRunnerRound), "--seed", "1",
                  "--concurrency", "1", "--out", out});
    runner.waitForFinished(-1);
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
    std::vector<double> floors, runs;
    // Interleaved, so that a change in the machine's load touches both alike.
    for (int round = 0; round < rounds; ++round) {
        floors.push_back(floorMsPerTurn(folder.path()));
        runs.push_back(tavmatchMsPerTurn(folder.path(), round));
    }
    const double floor = median(floors);
    const double run = median(runs);
    std::printf("floor    %.3f ms per turn (median of %d rounds of %d turns)\n", floor, rounds,
                turnsPerFloorRound);
    std::printf("tavmatch %.3f ms per turn (median of %d runs of %d games)\n", run, rounds,
                gamesPerRunnerRound);
    std::printf("ratio    %.2f (goal: at most 1.3)\n", run / floor);
    return 0;
}
