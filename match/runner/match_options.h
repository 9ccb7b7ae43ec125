#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tav::runner {

struct PlayerEntry {
    QString name;
    QString path; // absolute
};

// How the runner answers the questions of the reader and the referee.
enum class Doubt { Refuse, Continue };

// Whose clock counts: the position file's times as the board judges them, or the runner's own
// measurement of each turn.
enum class Clock { Board, Referee };

// Everything a run is made of, as the command line gives it, checked for form but not yet
// against the files it names.
struct MatchOptions {
    QList<PlayerEntry> players;
    QString gauntlet; // empty: a match (two players) or a round robin
    int gameType = 1;
    QStringList maps; // empty: the built-in map of the game type
    std::optional<double> timeSeconds;
    int openings = 0; // openings per map; 0: the maps themselves
    int openingPlies = 0;
    std::optional<quint64> seed;
    int gamesPerPairing = 2;
    int concurrency = 1;
    QString outDir;
    Doubt doubt = Doubt::Refuse;
    int delayMs = 0;
    Clock clock = Clock::Board;
    int marginMs = 0;
    QString sprt; // "elo0,elo1,alpha,beta", empty for none
    // Contest mode: every turn's program runs sandboxed within these limits.
    bool sandbox = false;
    qint64 memoryMb = 1024;
    int maxProcesses = 64;
    qint64 maxFileMb = 64;
    bool force = false;
    QStringList commandLine;
};

} // namespace tav::runner
