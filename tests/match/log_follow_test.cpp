#include "match_fixture.h"
#include "shuttle_game.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTest>

// The move log follows the game: each new row is in sight as it comes, while a row the user
// chose to look back at stays chosen.
class LogFollowTest : public MatchTestCase {
    Q_OBJECT

    QListWidget* log() { return fixture->inspect().logList(); }

    bool inSight(int row) {
        return log()->viewport()->rect().contains(log()->visualItemRect(log()->item(row)));
    }

private slots:
    void newestRowStaysInSight() {
        // Far more rows than the log, as high as the board, can show.
        constexpr int moves = 40;
        startShuttleGame(*fixture, moves);
        button()->click();
        const QRect chosenRow = log()->visualItemRect(log()->item(1));
        QTest::mouseClick(log()->viewport(), Qt::LeftButton, {}, chosenRow.center());
        QCOMPARE(log()->currentRow(), 1);

        // Each turn run at once, without waiting out the pause.
        for (int move = 2; move <= moves; ++move) {
            fixture->inspect().beginStep();
            QCOMPARE(fixture->logRows().size(), move + 1);
            QVERIFY2(inSight(move), qPrintable(QString("row %1 is out of sight").arg(move)));
        }

        QVERIFY(log()->verticalScrollBar()->maximum() > 0);
        QVERIFY(!inSight(0));
        QCOMPARE(log()->currentRow(), 1);
        QCOMPARE(fixture->controls(), states::betweenTurns);
    }
};

QTEST_MAIN(LogFollowTest)
#include "log_follow_test.moc"
