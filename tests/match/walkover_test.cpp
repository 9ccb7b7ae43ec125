#include "match_fixture.h"
#include "positions.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using tav::logic::Position;

namespace {

const QByteArray aMovedF7E5 = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7E5());
// Side B to move on the second map after side A's b1b2.
const QByteArray aMovedB1B2 = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterB1B2());

// Side B's reply to b1b2 with a number cell, which the second game type does not know.
QStringList numberOnSecondMap() {
    QStringList rows = boards::afterB1B2();
    rows[0] = "-BBB----";
    rows[1] = "B------1";
    return rows;
}

// Side B's checker stepped from c8 to c7, which no knight does.
QStringList afterC8C7() {
    QStringList rows = boards::afterF7E5();
    rows[0] = "BB-B--11";
    rows[1] = "22B---AA";
    return rows;
}

bool samePositionApartFromStepAndScores(const Position& a, const Position& b) {
    return a.gameType == b.gameType && a.state == b.state && a.timeA == b.timeA &&
           a.timeB == b.timeB && a.board == b.board;
}

} // namespace

// Matches lost by walkover: a player too slow, one that cannot run, one whose file the reader
// refuses, and one whose move the referee rejects.
class WalkoverTest : public MatchTestCase {
    Q_OBJECT

private slots:
    void lostTurnEndsMatch_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<int>("gameType");
        QTest::addColumn<QString>("mover");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("runnable");
        QTest::addColumn<QStringList>("continued");
        QTest::addColumn<QString>("resultText");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("lastStep");
        QTest::addColumn<QStringList>("finalScores");
        QTest::addColumn<bool>("lastMatchesFirst");
        QTest::addColumn<bool>("processKept");

        const QStringList aWins{"3", "0"};
        const QStringList bWins{"0", "3"};
        const QStringList aLost{"0. ... start", "1. w.o."};
        const QStringList bLost{"0. start", "1. ... w.o."};
        const QString sleeps = players::sleeps();
        const QStringList none;

        QTest::newRow("side A outlives its budget")
            << firstMapWithTimeA("0.3") << 1 << "A.exe" << sleeps << true << none
            << "A was too slow. B wins! (Walkover)" << aLost << 2 << bWins << true << true;
        QTest::newRow("side B outlives its budget")
            << positionFile("B 2 U", "0 29.5", "0 0.3", boards::afterF7E5()) << 1 << "B.exe"
            << sleeps << true << none << "B was too slow. A wins! (Walkover)" << bLost << 3 << aWins
            << true << true;
        QTest::newRow("no time left means no wait at all")
            << firstMapWithTimeA("0") << 1 << "A.exe" << sleeps << true << none
            << "A was too slow. B wins! (Walkover)" << aLost << 2 << bWins << true << true;
        QTest::newRow("overrun time let stand means no wait at all")
            << firstMapWithTimeA("-1") << 1 << "A.exe" << sleeps << true
            << QStringList{"Time has already gone"} << "A was too slow. B wins! (Walkover)" << aLost
            << 2 << bWins << true << true;
        // Were it run, this program would make a good move.
        QTest::newRow("program without the run bit")
            << firstMapWithTimeA("30.0") << 1 << "A.exe" << players::writes(aMovedF7E5) << false
            << none << "A was too slow. B wins! (Walkover)" << aLost << 2 << bWins << true << true;
        QTest::newRow("side A writes a bad team symbol")
            << firstMapWithTimeA("30.0") << 1 << "A.exe"
            << players::writes(positionFile("X 2 U", "0 29.5", "0 30.0", boards::afterF7E5()))
            << true << none << "Corrupted team symbol. B wins! (Walkover)" << aLost << 2 << bWins
            << true << false;
        QTest::newRow("side B writes a board its game type forbids")
            << aMovedB1B2 << 2 << "B.exe"
            << players::writes(positionFile("A 3 U", "0 29.5", "0 29.0", numberOnSecondMap()))
            << true << none << "Numbers detected. A wins! (Walkover)" << bLost << 3 << aWins << true
            << false;
        QTest::newRow("referee rejects side A's move")
            << firstMapWithTimeA("30.0") << 1 << "A.exe"
            << players::writes(positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7F6()))
            << true << none << "Corrupted turn. B wins! (Walkover)" << aLost << 2 << bWins << false
            << false;
        QTest::newRow("referee rejects side B's move")
            << aMovedF7E5 << 1 << "B.exe"
            << players::writes(positionFile("A 3 U", "0 29.5", "0 29.0", afterC8C7())) << true
            << none << "Corrupted turn. A wins! (Walkover)" << bLost << 3 << aWins << false
            << false;
        // The referee corrects the step before it refuses, so side A still loses.
        QTest::newRow("side A leaves the file as it was")
            << firstMapWithTimeA("30.0") << 1 << "A.exe" << players::leavesFileAlone() << true
            << none << "Corrupted matrix.txt. B wins! (Walkover)" << aLost << 2 << bWins << true
            << false;
        // The user let a step of the mover's own parity through; the step is left as written,
        // and the row follows it, but the side that moved still loses.
        const QStringList skippedStep{"Current step was not incremented by 1"};
        QTest::newRow("side A's move refused after a skipped step was let through")
            << firstMapWithTimeA("30.0") << 1 << "A.exe"
            << players::writes(positionFile("A 3 U", "0 29.5", "0 30.0", boards::afterF7F6()))
            << true << skippedStep << "Corrupted turn. B wins! (Walkover)"
            << QStringList{"0. ... start", "1. ... w.o."} << 3 << bWins << false << false;
        QTest::newRow("side B's move refused after a skipped step was let through")
            << aMovedF7E5 << 1 << "B.exe"
            << players::writes(positionFile("B 4 U", "0 29.5", "0 29.0", afterC8C7())) << true
            << skippedStep << "Corrupted turn. A wins! (Walkover)"
            << QStringList{"0. start", "2. w.o."} << 4 << aWins << false << false;
    }

    void lostTurnEndsMatch() {
        QFETCH(QByteArray, map);
        QFETCH(int, gameType);
        QFETCH(QString, mover);
        QFETCH(QString, program);
        QFETCH(bool, runnable);
        QFETCH(QStringList, continued);
        QFETCH(QString, resultText);
        QFETCH(QStringList, rows);
        QFETCH(int, lastStep);
        QFETCH(QStringList, finalScores);
        QFETCH(bool, lastMatchesFirst);
        QFETCH(bool, processKept);
        fixture->folder.writeProgram(mover, program, runnable);
        fixture->questions.continued = continued;
        fixture->startFrom(map, gameType);
        WindowAccess in = fixture->inspect();
        const Position first = in.history().front();
        QCOMPARE(fixture->controls(), states::ready);

        button()->click();

        QCOMPARE(in.resultLabel()->text(), resultText);
        QVERIFY(!in.resultLabel()->isHidden());
        QCOMPARE(fixture->controls(), states::finished);
        QCOMPARE(fixture->logRows(), rows);
        QCOMPARE(in.history().size(), 2u);
        const Position& last = in.history().back();
        QCOMPARE(last.step, lastStep);
        QCOMPARE(QStringList({QString::number(last.scoreA), QString::number(last.scoreB)}),
                 finalScores);
        QCOMPARE(samePositionApartFromStepAndScores(last, first), lastMatchesFirst);
        QCOMPARE(in.playerProcess() != nullptr, processKept);
        for (const QString& question : continued)
            QVERIFY2(fixture->questions.asked.contains(question), qPrintable(question));

        // A walkover does not redraw: the scores show once the row is chosen in the log.
        QCOMPARE(in.aScoreLabel()->text(), QString("0"));
        QCOMPARE(in.bScoreLabel()->text(), QString("0"));
        in.logList()->setCurrentRow(1);
        QCOMPARE(in.aScoreLabel()->text(), finalScores[0]);
        QCOMPARE(in.bScoreLabel()->text(), finalScores[1]);

        // The last entry still names a side to move, so a button left connected would play on.
        button()->setEnabled(true);
        button()->click();
        QCOMPARE(fixture->logRows(), rows);
        QCOMPARE(in.history().size(), 2u);
    }
};

QTEST_MAIN(WalkoverTest)
#include "walkover_test.moc"
