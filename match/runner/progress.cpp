/*
 * Shows progress either as a single terminal line rewritten after each game, with the count,
 * results so far and time left, or as one plain line per game when the output is not a terminal.
 */
#include "runner/progress.h"

#include <unistd.h>

namespace tav::runner {

// done starts at doneBefore, so the count includes resumed games, while the timer measures this
// session only.
Progress::Progress(std::FILE* out, int total, int doneBefore)
    : out(out), live(isatty(fileno(out)) == 1), total(total), doneBefore(doneBefore),
      done(doneBefore) {
    clock.start();
}

// The time left is extrapolated from this session's games. For example, 60000 ms for 3 games, with
// 53 of 100 done, gives 60000 × 47 / 3 / 1000 = 940 s, shown as "15:40".
QString Progress::remainingTimeText() const {
    const int doneHere = done - doneBefore;
    // Before any game finishes in this session there is no rate, and this return also keeps the
    // division from being by zero.
    if (doneHere == 0)
        return "?";
    const qint64 seconds = clock.elapsed() * (total - done) / doneHere / 1000;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

void Progress::gameFinished(const tav::match::GameRecord& record, const Standings& standings) {
    ++done;
    if (live) {
        const QString line = QString("%1/%2 games  %3  ETA %4")
                                 .arg(done)
                                 .arg(total)
                                 .arg(standings.progressText(), remainingTimeText());
        // Padded, so that a shorter line wipes the end of a longer one.
        std::fprintf(out, "\r%-100s", qPrintable(line));
        // This lets close add a newline only when a live line was left open.
        lineOpen = true;
    } else {
        std::fprintf(out, "game %d (%d/%d): %s (A) - %s (B): %s  [%s]\n", record.index, done, total,
                     qPrintable(record.playerA), qPrintable(record.playerB),
                     qPrintable(record.resultText), qPrintable(standings.progressText()));
    }
    std::fflush(out);
}

void Progress::close() {
    if (lineOpen)
        std::fprintf(out, "\n");
    lineOpen = false;
    std::fflush(out);
}

} // namespace tav::runner
