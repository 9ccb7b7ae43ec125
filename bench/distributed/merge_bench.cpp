// How long `tavmatch merge` takes, and how much memory, for a run of many games: a plan of two
// players with as many synthetic game records as games, split as four shards would have
// played them; then merge runs a few times, each a child process timed on the wall clock and
// measured for its peak resident memory. Prints the medians.
//
//   merge_bench [GAMES (default 100000)] [RUNS (default 5)] [KEEP]
//
// With KEEP, the records are made in that new folder and left there, to run merge by hand.
#include "core/game_record.h"
#include "core/position_text.h"
#include "runner/plan.h"
#include "runner/plan_file.h"
#include "runner/shards.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tav::runner;

namespace {

bool writeProgram(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\nexit 0\n") > 0 &&
           file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A record as a short game leaves it: three positions, four turns, a result that depends on
// the game so that every kind of pair occurs.
tav::match::GameRecord syntheticRecord(const Plan& plan, const PlannedGame& game) {
    tav::match::GameRecord record = plannedRecord(plan, game);
    const int kind = static_cast<int>(game.seed % 3);
    record.result = kind == 0 ? "A" : kind == 1 ? "B" : "draw";
    record.resultText =
        kind == 2 ? "Draw!" : QString("Player %1 wins the game!").arg(record.result);
    record.log = QStringList{"Start at step 1", "1: A moves", "2: B moves", "3: A moves"};
    for (int step = 1; step <= 4; ++step) {
        tav::match::TurnRecord turn;
        turn.side = step % 2 ? 'A' : 'B';
        turn.step = step;
        turn.move = "b2-c3";
        turn.outcome = "moved";
        turn.measuredMs = 20 + static_cast<qint64>((game.seed >> step) % 50);
        turn.reportedMs = 20;
        turn.exitCode = 0;
        record.turns.append(turn);
    }
    const QByteArray position = tav::match::positionFileText(plan.starts[game.start].position);
    record.positions = {position, position, position};
    return record;
}

struct Measure {
    double seconds;
    double cpuSeconds; // user and system, all threads: what a busy machine stretches
    long peakKb;
    int exitCode;
};

Measure runMerge(const QString& dir) {
    const auto begin = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(TAVMATCH_PATH, TAVMATCH_PATH, "merge", qPrintable(dir), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {elapsed.count(), cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

template <typename T> T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int games = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (games < 2 || runs < 1) {
        std::fprintf(stderr, "usage: merge_bench [GAMES >= 2] [RUNS >= 1] [KEEP]\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QString root = argc > 3 ? QDir(argv[3]).absolutePath() : scratch.path();
    const QString dir = root + "/run";
    if (!scratch.isValid() || !QDir().mkpath(dir) || !writeProgram(root + "/p") ||
        !writeProgram(root + "/q")) {
        std::fprintf(stderr, "merge_bench: cannot make the scratch folder\n");
        return 1;
    }

    MatchOptions options;
    options.players = {{"p", root + "/p"}, {"q", root + "/q"}};
    options.gameType = 3;
    options.gamesPerPairing = games;
    const Plan plan = makePlan(options, 1);
    const QJsonObject planFile = planFileJson(plan, "bench");
    tav::match::writeJsonFileAtomically(dir + "/plan.json", planFile);
    for (int shard = 1; shard <= 4; ++shard)
        recordShardStart(dir, {shard, 4}, planFile["planHash"].toString(), checkPrograms(planFile),
                         false, nullptr);

    std::printf("Writing %lld game records...\n", static_cast<long long>(plan.games.size()));
    std::fflush(stdout);
    qint64 bytes = 0;
    for (const PlannedGame& game : plan.games) {
        const QString folder = QString("%1/games/%2").arg(dir).arg(game.index);
        QDir().mkpath(folder);
        QFile file(folder + "/game.json");
        const QByteArray json =
            QJsonDocument(tav::match::gameRecordToJson(syntheticRecord(plan, game))).toJson();
        if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size()) {
            std::fprintf(stderr, "merge_bench: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        bytes += json.size();
    }
    std::printf("%lld records, %.1f MB of JSON (%.0f bytes each)\n",
                static_cast<long long>(plan.games.size()), bytes / 1e6,
                static_cast<double>(bytes) / plan.games.size());

    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    std::vector<long> peaks;
    for (int run = 0; run < runs; ++run) {
        const Measure measure = runMerge(dir);
        if (measure.exitCode != 0) {
            std::fprintf(stderr, "merge_bench: merge exited with %d\n", measure.exitCode);
            return 1;
        }
        std::printf("run %d: %.2f s, %.2f s of CPU, peak %.1f MB\n", run + 1, measure.seconds,
                    measure.cpuSeconds, measure.peakKb / 1024.0);
        seconds.push_back(measure.seconds);
        cpuSeconds.push_back(measure.cpuSeconds);
        peaks.push_back(measure.peakKb);
    }
    double load = 0;
    getloadavg(&load, 1);
    std::printf("merge of %lld records: median %.2f s (goal under 10 s), %.2f s of CPU, peak "
                "%.1f MB (goal under 500 MB); %d cores, load average %.1f\n",
                static_cast<long long>(plan.games.size()), median(seconds), median(cpuSeconds),
                median(peaks) / 1024.0, QThread::idealThreadCount(), load);
    return 0;
}
