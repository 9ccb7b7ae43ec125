/*
 * Table-driven Qt tests for the move log's start, move and walkover row texts. Each _data slot
 * lists the step, any other inputs and the expected text, and the matching slot fetches them and
 * compares the function's output.
 */
#include "core/log_rows.h"
#include "logic/position.h"

#include <QTest>

#include <climits>

using namespace tav::logic;
using namespace tav::match;

// The move log's row texts. Side A moves at odd steps, so rows of positions with an odd step
// (made by side B) carry the dots; the numbering halves the step, truncating toward zero.
class LogRowsTest : public QObject {
    Q_OBJECT

private slots:
    void startRow_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("row");
        QTest::newRow("game from a built-in map") << 1 << "0. ... start";
        // The start row at step 2 is numbered 0, while a move row at step 2 in moveRow_data is
        // numbered 1.
        QTest::newRow("map with side B to move has no dots") << 2 << "0. start";
        QTest::newRow("map from the middle of a game") << 5 << "2. ... start";
        QTest::newRow("map at the turn limit") << 61 << "30. ... start";
        QTest::newRow("step 0 truncates toward zero") << 0 << "0. start";
        // Step -1 gives -1, not the 0 that halving it toward zero would give, and it keeps the
        // dots because it is odd.
        QTest::newRow("negative odd step keeps its dots") << -1 << "-1. ... start";
        // The expected number is INT_MIN halved, with no dots since the step is even; the case
        // checks that no intermediate sum leaves the int range.
        QTest::newRow("lowest step does not overflow") << INT_MIN << "-1073741824. start";
    }

    void startRow() {
        QFETCH(int, step);
        QFETCH(QString, row);
        QCOMPARE(startRowText(step), row);
    }

    void moveRow_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("moveText");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("row");
        // The state is stored as int so the column needs no registered enum type.
        QTest::newRow("side A's move") << 2 << "f7e5" << int(BToMove) << "1. f7e5";
        QTest::newRow("side B's answer carries the dots")
            << 3 << "c8d6" << int(AToMove) << "1. ... c8d6";
        // Draw appends =, either win appends #, and the to-move states append nothing.
        QTest::newRow("draw is marked =") << 2 << "f7e5" << int(Draw) << "1. f7e5=";
        QTest::newRow("side A's win is marked #") << 4 << "e5f3" << int(AWins) << "2. e5f3#";
        QTest::newRow("side B's win is marked #") << 5 << "a8a7" << int(BWins) << "2. ... a8a7#";
        // Step 62 lies past the turn limit yet is still numbered, as 31.
        QTest::newRow("move past the turn limit") << 62 << "f7e5" << int(BToMove) << "31. f7e5";
    }

    void moveRow() {
        QFETCH(int, step);
        QFETCH(QString, moveText);
        QFETCH(int, state);
        QFETCH(QString, row);
        QCOMPARE(moveRowText(step, moveText, state), row);
    }

    void walkoverRow_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("row");
        // Walkover rows number and dot like move rows: step 2 has no dots, step 3 has them.
        QTest::newRow("side A lost its first turn") << 2 << "1. w.o.";
        QTest::newRow("side B lost its first turn") << 3 << "1. ... w.o.";
        QTest::newRow("lost late in the game") << 62 << "31. w.o.";
    }

    void walkoverRow() {
        QFETCH(int, step);
        QFETCH(QString, row);
        QCOMPARE(walkoverRowText(step), row);
    }
};

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(LogRowsTest)
#include "log_rows_test.moc"
