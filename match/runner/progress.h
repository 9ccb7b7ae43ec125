#pragma once

#include "core/game_record.h"
#include "runner/standings.h"

#include <QElapsedTimer>

#include <cstdio>

namespace tav::runner {

// What the user sees while games finish. On a terminal one line, rewritten in place: games
// done of all, the results so far and the time left. Elsewhere (a log file, a pipe) one
// plain line per finished game.
class Progress {
public:
    Progress(std::FILE* out, int total, int doneBefore);

    void gameFinished(const tav::match::GameRecord& record, const Standings& standings);
    // Ends the live line so that what follows starts on a line of its own.
    void close();

private:
    QString remainingTimeText() const;

    std::FILE* const out;
    const bool live;
    const int total;
    const int doneBefore;
    int done;
    QElapsedTimer clock;
    bool lineOpen = false;
};

} // namespace tav::runner
