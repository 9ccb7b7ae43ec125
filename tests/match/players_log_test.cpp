/*
 * Tests the players' log in the scratch folder. Each turn adds a heading that names the step, the
 * side, the program, the elapsed milliseconds and how the turn ended, followed by what the program
 * printed. A data-driven test runs one turn of side A's program with varied behaviour. It matches
 * the heading against a regular expression, compares the output exactly where it is fixed, and
 * checks the move rows, the result label and the controls. Other tests check that output past the
 * cap is cut with a mark, that a new game empties the log, and that a symbolic link at the log's
 * path is replaced rather than written through.
 */
#include "core/output_capture.h"
#include "match_fixture.h"
#include "positions.h"

#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {

const QByteArray aMovedF7E5 = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7E5());
const QByteArray bMovedC8D6 = positionFile("A 3 U", "0 29.5", "0 29.25", boards::afterC8D6());
const QStringList aMoved{"0. ... start", "1. f7e5"};
const QStringList aLost{"0. ... start", "1. w.o."};
// The result label text when side A loses its turn and the game ends by walkover.
const QString tooSlow = "A was too slow. B wins! (Walkover)";
// The cap is taken from the capture code itself, so the flood test follows any change to it.
constexpr qint64 cap = tav::match::OutputCapture::defaultCap;

// The first line of `log`, and all that follows it.
QPair<QString, QByteArray> splitHeading(const QByteArray& log) {
    // Splits at the first newline: the heading is decoded as UTF-8, while the rest stays raw bytes
    // so it can be compared exactly.
    const qsizetype end = log.indexOf('\n');
    return {QString::fromUtf8(log.left(end)), log.mid(end + 1)};
}

} // namespace

// The players' log: what each turn's program printed, under a heading that says how the turn
// ended, capped, new for each game, and never a cause of a different turn.
class PlayersLogTest : public MatchTestCase {
    Q_OBJECT

    QByteArray log() { return fixture->folder.read("players.log"); }

private slots:
    void turnIsLoggedUnderItsHeading_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("runnable");
        QTest::addColumn<QString>("timeA");
        QTest::addColumn<QString>("headingEnd"); // after "A.exe: N ms, "
        QTest::addColumn<QByteArray>("output");  // null when it depends on the machine's pace
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("result"); // empty while the game goes on

        const QString move = players::writes(aMovedF7E5);
        // stderr is expected interleaved with stdout in the order printed, so the log must hold
        // both channels merged.
        QTest::newRow("both streams kept, in the order printed")
            << "echo out\necho err >&2\necho out again\n" + move << true << "30.0"
            << "exit 0" << QByteArray("out\nerr\nout again\n") << aMoved << QString();
        // Exiting with code 3 after a valid move keeps the move; only the heading records the
        // code.
        QTest::newRow("silent program, exit code kept")
            << move + "exit 3\n"
            << true << "30.0"
            << "exit 3" << QByteArray("") << aMoved << QString();
        // headingEnd is spliced into a regular expression, which is why the parentheses around the
        // signal name are escaped. The move is written before the kill, so the turn still counts.
        QTest::newRow("crash after the move: the signal is named, the move still counts")
            << move + "echo dying\nkill -SEGV $$\n"
            << true << "30.0"
            << "signal 11 \\(Segmentation fault\\)" << QByteArray("dying\n") << aMoved << QString();
        // Were the end of the turn held back until the child closes its output, the budget
        // would run out and the turn be lost.
        QTest::newRow("child left holding the output does not hold the turn")
            << "sleep 30 &\necho parent\n" + move << true << "30.0"
            << "exit 0" << QByteArray("parent\n") << aMoved << QString();
        // A 0.5 s budget shows as 500 ms in the heading. The output is null because how much gets
        // printed before the kill depends on timing.
        QTest::newRow("killed for its time, the budget named")
            << "echo thinking\nexec sleep 30\n"
            << true << "0.5"
            << "killed after 500 ms" << QByteArray() << aLost << tooSlow;
        // Without the run bit the script cannot start, so side A loses by walkover with empty
        // output.
        QTest::newRow("program that cannot be run")
            << move << false << "30.0"
            << "did not start" << QByteArray("") << aLost << tooSlow;
    }

    void turnIsLoggedUnderItsHeading() {
        QFETCH(QString, program);
        QFETCH(bool, runnable);
        QFETCH(QString, timeA);
        QFETCH(QString, headingEnd);
        QFETCH(QByteArray, output);
        QFETCH(QStringList, rows);
        QFETCH(QString, result);
        fixture->setAProgram(program, runnable);
        fixture->startFrom(firstMapWithTimeA(timeA), 1);

        button()->click();

        const auto [heading, printed] = splitHeading(log());
        // The elapsed time varies by machine, so \d+ checks only its shape, while ^ and $ pin the
        // whole heading.
        const QRegularExpression expected("^--- step 1, side A, A\\.exe: \\d+ ms, " + headingEnd +
                                          " ---$");
        QVERIFY2(expected.match(heading).hasMatch(), qPrintable(heading));
        if (!output.isNull())
            QCOMPARE(printed, output);
        QCOMPARE(fixture->logRows(), rows);
        QLabel* label = fixture->inspect().resultLabel();
        // A hidden label counts as no result, so a game still going on compares against the empty
        // string.
        QCOMPARE(label->isVisible() ? label->text() : QString(), result);
        // A game that goes on waits between turns; a decided one returns to the finished state.
        QCOMPARE(fixture->controls(), result.isEmpty() ? states::betweenTurns : states::finished);
    }

    void floodIsCutAtTheCap() {
        // yes piped into head prints y lines totalling 3000000 bytes, more than the cap, as the
        // size check below requires.
        fixture->setAProgram("yes | head -c 3000000\n" + players::writes(aMovedF7E5));
        // Side B's heading and its echo must not reach the log: the cap counts for the whole game,
        // and the size check leaves no room after the mark.
        fixture->setBProgram("echo after the cut\n" + players::writes(bMovedC8D6));
        fixture->startFrom(firstMapWithTimeA("30.0"), 1);

        button()->click();
        fixture->inspect().beginStep();

        // The flood neither stalled the turn nor kept it from counting.
        QCOMPARE(fixture->logRows(), QStringList(aMoved) << "1. ... c8d6");
        const auto [heading, printed] = splitHeading(log());
        QVERIFY2(heading.startsWith("--- step 1, side A, A.exe: "), qPrintable(heading));
        const QByteArray mark = "\n--- output cut here: more than " + QByteArray::number(cap) +
                                " bytes in this game ---\n";
        // printed holds the first cap bytes of y lines plus the mark; with cap even, cap/2 copies
        // of y and a newline fill exactly cap bytes.
        QCOMPARE(printed.size(), cap + mark.size());
        QVERIFY(printed.endsWith(mark));
        QCOMPARE(printed.left(cap), QByteArray("y\n").repeated(cap / 2));
    }

    void logStartsAfreshWithEachGame() {
        fixture->setAProgram("echo first game\n" + players::writes(aMovedF7E5));
        fixture->setBProgram("echo side B\n" + players::writes(bMovedC8D6));
        fixture->startFrom(firstMapWithTimeA("30.0"), 1);
        button()->click();
        fixture->inspect().beginStep();
        // Lines containing --- are taken as headings, and neither program prints such a line here.
        const QStringList headings = QString::fromUtf8(log()).split('\n').filter("---");
        QCOMPARE(headings.size(), 2);
        QVERIFY2(headings[1].startsWith("--- step 2, side B, B.exe: "), qPrintable(headings[1]));

        // Starting a new game leaves the log file in place but empty.
        fixture->startFrom(firstMapWithTimeA("30.0"), 1);

        QVERIFY(QFileInfo::exists(fixture->folder.path("players.log")));
        QCOMPARE(log(), QByteArray());
    }

    void linkInPlaceOfTheLogIsNotFollowed() {
        fixture->folder.write("precious.txt", "keep me\n");
        // players.log is made a symbolic link to precious.txt before any turn writes the log.
        QVERIFY(
            QFile::link(fixture->folder.path("precious.txt"), fixture->folder.path("players.log")));
        fixture->setAProgram("echo hello\n" + players::writes(aMovedF7E5));
        fixture->startFrom(firstMapWithTimeA("30.0"), 1);

        button()->click();

        QCOMPARE(fixture->folder.read("precious.txt"), QByteArray("keep me\n"));
        QVERIFY(!QFileInfo(fixture->folder.path("players.log")).isSymLink());
        // The log is now a regular file holding a heading and then hello, and the link's target
        // keeps its text.
        QVERIFY(log().endsWith("---\nhello\n"));
    }
};

QTEST_MAIN(PlayersLogTest)
#include "players_log_test.moc"
