#include "core/game_record.h"
#include "core/position_text.h"
#include "logic/error.h"
#include "logic/position_reader.h"
#include "logic/referee.h"
#include "match_fixture.h"
#include "shuttle_game.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

using tav::logic::Position;

// The record the board leaves of a finished match: the same format as the headless runner's,
// true to what the window showed, and enough to play the game again.
class LastGameTest : public MatchTestCase {
    Q_OBJECT

    // The position of a recorded position text, read as a player's file would be; nothing,
    // with the reader's message, when the reader refuses it.
    std::optional<Position> readBack(const QByteArray& text, QString& error) {
        fixture->folder.write("replay.txt", text);
        try {
            return tav::logic::readPosition(fixture->folder.path("replay.txt"), 1);
        } catch (const tav::logic::Error& refused) {
            error = refused.message;
            return std::nullopt;
        }
    }

private slots:
    void recordOfAWholeMatch() {
        constexpr int moves = 4;
        startShuttleGame(*fixture, moves);
        fixture->folder.write("last-game.json", "left by an older game");
        button()->click();
        while (fixture->inspect().stepTimer()->isActive())
            fixture->inspect().beginStep();
        // Past its last move a program leaves the file as it was and loses.
        QCOMPARE(fixture->controls(), states::finished);

        QString error;
        const std::optional<QJsonObject> json =
            tav::match::readJsonFile(fixture->folder.path("last-game.json"), &error);
        QVERIFY2(json, qPrintable(error));
        const std::optional<tav::match::GameRecord> record =
            tav::match::gameRecordFromJson(*json, &error);
        QVERIFY2(record, qPrintable(error));

        QCOMPARE(record->log, fixture->logRows());
        QCOMPARE(record->resultText, fixture->inspect().resultLabel()->text());
        QCOMPARE(record->result, QString("B"));
        QCOMPARE(record->playerA, QString("A.exe"));
        QCOMPARE(record->playerB, QString("B.exe"));
        QCOMPARE(record->turns.size(), moves + 1);
        for (int index = 0; index < record->turns.size(); ++index) {
            const tav::match::TurnRecord& turn = record->turns[index];
            QCOMPARE(turn.step, index + 1);
            QCOMPARE(turn.side, index % 2 == 0 ? 'A' : 'B');
            QCOMPARE(turn.outcome, QString(index < moves ? "moved" : "refused"));
        }
        QCOMPARE(record->turns.last().exitCode, std::optional<int>(1)); // cp found no next move

        // Each recorded move follows from the position before it. The walkover's entry, the
        // last position one step on with the awarded scores, is no position a player writes:
        // it is kept as the window holds it.
        const std::vector<Position>& history = fixture->inspect().history();
        QCOMPARE(std::size_t(record->positions.size()), history.size());
        std::vector<Position> replayed;
        for (int index = 0; index <= moves; ++index) {
            const std::optional<Position> position = readBack(record->positions[index], error);
            QVERIFY2(position, qPrintable(error));
            replayed.push_back(*position);
        }
        for (int index = 1; index <= moves; ++index)
            QCOMPARE(tav::logic::checkMove(replayed[index - 1], replayed[index]),
                     record->turns[index - 1].move);
        QCOMPARE(tav::match::positionFileText(replayed.back()),
                 tav::match::positionFileText(history[moves]));
        QCOMPARE(record->positions.last(), tav::match::positionFileText(history.back()));
    }
};

QTEST_MAIN(LastGameTest)
#include "last_game_test.moc"
