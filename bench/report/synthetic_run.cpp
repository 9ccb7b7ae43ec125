/*
 * Builds a run folder of finished games without playing them. writeSyntheticRun passes one random
 * generator through writeGame for each index in turn. writeGame starts every game from the map
 * firstMap reads, lets randomMove play knight moves for both sides, and records for each ply a
 * turn, a position text and a log row, plus a line of output for two of the players. A game ends
 * on its last ply with a result decided by score, or earlier by walkover: when the side to move
 * has no move, or on the last ply of about one game in ten. The record is saved with the runner's
 * own saver.
 */
#include "synthetic_run.h"

#include "core/game_record.h"
#include "core/log_rows.h"
#include "core/output_capture.h"
#include "core/position_text.h"
#include "core/turn_rules.h"
#include "logic/position.h"
#include "runner/records.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <vector>

namespace {

using tav::logic::Position;

// Indexed by the pairings table in writeGame; alpha and charlie are the ones that print output.
const QStringList players{"alpha", "bravo", "charlie", "delta"};

// Only the eight board rows are read from the file, from its fourth line on; game type, state,
// step and clocks are set here by hand.
Position firstMap() {
    // The first built-in map, as the board's resources hold it.
    QFile file(":/res/1.txt");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the built-in maps are not compiled in");
    const QList<QByteArray> lines = file.readAll().split('\n');
    Position position;
    position.gameType = 1;
    position.state = tav::logic::AToMove;
    position.step = 1;
    position.timeA = position.timeB = 30.0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tav::logic::setCellAt(position.board, x, y, lines[3 + y][x]);
    return position;
}

// Row 0 is rank 8: (0, 0) gives "a8" and (7, 7) gives "h1".
QString squareName(int x, int y) {
    return QString(QChar('a' + x)) + QChar('8' - y);
}

// One knight move of the side to move onto a square without a checker; false when it has none.
bool randomMove(Position& position, QRandomGenerator& random, QString* moveText) {
    // Odd steps belong to A and even steps to B, the same rule writeGame uses for the turn's side.
    const char side = position.step % 2 ? 'A' : 'B';
    std::vector<std::array<int, 4>> moves;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            if (tav::logic::cellAt(position.board, x, y) != side)
                continue;
            for (const auto& [dx, dy] : {std::pair{1, 2},
                                         {2, 1},
                                         {2, -1},
                                         {1, -2},
                                         {-1, -2},
                                         {-2, -1},
                                         {-2, 1},
                                         {-1, 2}}) {
                const int tx = x + dx, ty = y + dy;
                if (tx < 0 || tx > 7 || ty < 0 || ty > 7)
                    continue;
                const char target = tav::logic::cellAt(position.board, tx, ty);
                // Any cell that is not a checker may be taken, including the '1' and '2' cells
                // that score.
                if (target != 'A' && target != 'B')
                    moves.push_back({x, y, tx, ty});
            }
        }
    if (moves.empty())
        return false;
    const auto [x, y, tx, ty] = moves[random.bounded(static_cast<int>(moves.size()))];
    const char target = tav::logic::cellAt(position.board, tx, ty);
    // Taking a '2' cell adds 2 to the mover's score.
    if (target == '1' || target == '2')
        (side == 'A' ? position.scoreA : position.scoreB) += target - '0';
    tav::logic::setCellAt(position.board, x, y, '-');
    tav::logic::setCellAt(position.board, tx, ty, side);
    *moveText = squareName(x, y) + squareName(tx, ty);
    return true;
}

void writeGame(const QString& dir, int index, QRandomGenerator& random) {
    tav::match::GameRecord record;
    record.index = index;
    // Games 2k and 2k+1 form a pair with the same two players and swapped colours. For example,
    // index 5 gives pair 2 and pairing {0, 2}, swapped, so charlie plays A and alpha plays B.
    record.pair = index / 2;
    const int pairing = record.pair % 6;
    // These are all six pairings of the four players, each used once per cycle of six pairs.
    static const int pairings[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {0, 3}, {1, 2}};
    const bool swapped = index % 2 == 1;
    record.playerA = players[pairings[pairing][swapped ? 1 : 0]];
    record.playerB = players[pairings[pairing][swapped ? 0 : 1]];
    // The label cycles through 50 names, but every game starts from the same first map.
    record.start = QString("map 1 opening %1").arg(record.pair % 50);
    record.seed = random.generate64();

    const QString folder = tav::runner::gameFolder(dir, index);
    QDir().mkpath(folder);
    tav::match::OutputCapture outputA(folder + "/A.output.txt");
    tav::match::OutputCapture outputB(folder + "/B.output.txt");
    const auto chatty = [](const QString& player) {
        return player == "alpha" || player == "charlie";
    };

    Position position = firstMap();
    record.positions.append(tav::match::positionFileText(position));
    record.log.append(tav::match::startRowText(position.step));
    // From 10 to 60 plies.
    const int plies = 10 + random.bounded(51);
    const bool walkover = random.bounded(10) == 0;
    for (int ply = 0; ply < plies; ++ply) {
        tav::match::TurnRecord turn;
        turn.side = position.step % 2 ? 'A' : 'B';
        turn.step = position.step;
        turn.measuredMs = 20 + random.bounded(400);
        turn.reportedMs = turn.measuredMs - random.bounded(15);
        turn.exitCode = 0;
        const QString player = turn.side == 'A' ? record.playerA : record.playerB;
        tav::match::OutputCapture& output = turn.side == 'A' ? outputA : outputB;
        output.beginTurn(tav::match::turnHeading(turn.step));
        QString moveText;
        const bool lastPly = ply == plies - 1;
        // On a chosen walkover the short circuit skips randomMove, so the last position is left
        // unmoved.
        if ((walkover && lastPly) || !randomMove(position, random, &moveText)) {
            turn.outcome = "too slow";
            record.turns.append(turn);
            const tav::match::Walkover lost =
                tav::match::walkoverFor(tav::match::TurnFailure::TooSlow, position);
            position = tav::match::lostTurnEntry(position);
            tav::match::awardWalkoverScores(position, lost.winner);
            record.positions.append(tav::match::positionFileText(position));
            record.log.append(tav::match::walkoverRowText(position.step));
            record.result = QString(QChar(lost.winner));
            record.reason = lost.reason;
            record.resultText = tav::match::walkoverResultText(lost);
            break;
        }
        if (chatty(player))
            output.append(QString("depth %1 nodes %2 best %3 value %4\n")
                              .arg(4 + random.bounded(4))
                              .arg(random.bounded(200000))
                              .arg(moveText)
                              .arg(random.bounded(200) - 100)
                              .toUtf8());
        turn.move = moveText;
        turn.outcome = "moved";
        double& clock = turn.side == 'A' ? position.timeA : position.timeB;
        // reportedMs is in milliseconds and the clock is in seconds; 250 ms takes 30.0 down to
        // 29.75. The clock stops at zero and never goes below.
        clock = std::max(0.0, clock - *turn.reportedMs / 1000.0);
        position.step = tav::logic::nextStep(position.step);
        // The state is decided only after the last ply. Before that it follows the parity of the
        // next step.
        if (lastPly)
            position.state = position.scoreA > position.scoreB   ? tav::logic::AWins
                             : position.scoreB > position.scoreA ? tav::logic::BWins
                                                                 : tav::logic::Draw;
        else
            position.state = position.step % 2 ? tav::logic::AToMove : tav::logic::BToMove;
        record.turns.append(turn);
        record.positions.append(tav::match::positionFileText(position));
        record.log.append(tav::match::moveRowText(position.step, moveText, position.state));
        if (lastPly) {
            record.result = position.state == tav::logic::AWins   ? "A"
                            : position.state == tav::logic::BWins ? "B"
                                                                  : "draw";
            record.resultText = *tav::match::decidedResultText(position.state);
        }
    }
    // Copied after the loop, so any scores awardWalkoverScores gave are included.
    record.scoreA = position.scoreA;
    record.scoreB = position.scoreB;
    QString error;
    if (!tav::runner::saveGameRecord(dir, record, &error))
        qFatal("%s", qPrintable(error));
}

} // namespace

// Each game draws from the same generator, so every game depends on the draws of all the games
// before it. Changing how many numbers writeGame draws changes every later game.
void writeSyntheticRun(const QString& dir, int games, quint32 seed) {
    QRandomGenerator random(seed);
    for (int index = 0; index < games; ++index)
        writeGame(dir, index, random);
}
