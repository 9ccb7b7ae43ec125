/*
 * Tests readPosition on position files written into a temporary folder or compiled into the
 * resources. Every read goes through read, which turns a thrown Error into its message, so each
 * data row names the exact error it expects, or an empty string for success. A ScriptedAnswerer
 * stands in for the continue question: it is given the row's answers in order and records each
 * question asked, so the tests check both the message and which questions came before it. The rows
 * pin down the order of checks: team, step, turn limit, parity, state, the four numbers, the
 * negative time question, then the board symbols in file order.
 */
#include "hostile_files.h"
#include "logic/bounded_read.h"
#include "logic/error.h"
#include "logic/position_reader.h"
#include "test_support.h"

#include <QtTest>

#include <limits>

#include <unistd.h>

using tav::logic::Error;
using tav::logic::Position;
using tav::logic::readPosition;
using tav::test::ScriptedAnswerer;

namespace {

// The first map's board as a file holds it: eight rows of eight symbols, each followed by CR LF,
// 80 bytes in all.
const QByteArray firstMapBoard = "BBBB--11\r\n22---AAA\r\n22------\r\n--------\r\n"
                                 "--------\r\n------22\r\nBBB---22\r\n11--AAAA\r\n";
// 64 '-' symbols, read without error in types 1, 2 and 3, so a single replaced symbol decides the
// outcome of a row.
const QByteArray emptyBoard = QByteArray("--------\r\n").repeated(8);

// Joins the three header lines and the board with CR LF; by default the first map with score 0 and
// 30 seconds for each side, and an empty board gives the header alone.
QByteArray positionText(const QByteArray& line1, const QByteArray& line2 = "0 30.0",
                        const QByteArray& line3 = "0 30.0",
                        const QByteArray& board = firstMapBoard) {
    return line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n" + board;
}

// `board` (eight lines of eight symbols and CR LF) with the symbol at column x, row y replaced.
QByteArray replaced(QByteArray board, int x, int y, char symbol) {
    // Each row takes ten bytes, eight symbols and CR LF, so column 3, row 5 is byte 53.
    board[y * 10 + x] = symbol;
    return board;
}

// The 64 symbols of the first map without line ends.
QByteArray firstMapSymbols() {
    return QByteArray(firstMapBoard).replace("\r\n", "");
}

// The first map written with every token and symbol separated by one space.
QByteArray firstMapOnOneLine() {
    // The header tokens come first, then a space before each symbol, so the line ends with the
    // 64th symbol and no line end.
    QByteArray symbols;
    for (char c : firstMapSymbols())
        symbols += QByteArray(" ") + c;
    return "A 1 U 0 30.0 0 30.0" + symbols;
}

QByteArray firstMapOneSymbolPerLine() {
    // LF alone, and one line per token, with each header number on a line of its own.
    QByteArray lines = "A\n1\nU\n0\n30.0\n0\n30.0\n";
    for (char c : firstMapSymbols())
        lines += QByteArray(1, c) + "\n";
    return lines;
}

// The first three lines as read.
struct Header {
    // Held as int, the type of Position::state, so AToMove and the other states are stored here by
    // value.
    int state;
    int step;
    int scoreA;
    double timeA;
    int scoreB;
    double timeB;
};

void addAccepted(const char* name, const QByteArray& content, const QList<bool>& answers,
                 const QStringList& asked, const Header& header) {
    // Values follow the column order of accepts_data, whose declared types QTest checks them
    // against.
    QTest::newRow(name) << content << answers << asked << header.state << header.step
                        << header.scoreA << header.timeA << header.scoreB << header.timeB;
}

// A read that either gave a position or failed with a message.
struct Outcome {
    Position position;
    QString error;
};

Outcome read(const QString& path, int gameType) {
    // Only Error is caught, so any other exception leaves the test function; an empty error string
    // is what every data row gives for a read that succeeded.
    Outcome outcome;
    try {
        outcome.position = readPosition(path, gameType);
    } catch (const Error& e) {
        outcome.error = e.message;
    }
    return outcome;
}

} // namespace

class PositionReaderTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole run; files written into it stay until the test object is
    // destroyed.
    QTemporaryDir dir;

    QString write(const QByteArray& content) { return tav::test::writeFile(dir, content); }

private slots:
    // Every write needs the folder, and a failure in initTestCase stops the run before any test
    // function reads.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void readsFirstMap() {
        // Constructed without answers; every question is recorded in asked, and none is expected
        // here.
        ScriptedAnswerer answerer;
        const Position position = tav::test::readMap(1, 1);
        QCOMPARE(answerer.asked, QStringList());
        QCOMPARE(position.gameType, 1);
        QCOMPARE(position.state, int(tav::logic::AToMove));
        QCOMPARE(position.step, 1);
        QCOMPARE(position.scoreA, 0);
        QCOMPARE(position.scoreB, 0);
        QCOMPARE(position.timeA, 30.0);
        QCOMPARE(position.timeB, 30.0);
        // Column-major storage: index x*8 + y.
        QCOMPARE(position.board[0], 'B');  // column 0, row 0
        QCOMPARE(position.board[56], '1'); // column 7, row 0
        QCOMPARE(position.board[7], '1');  // column 0, row 7
        QCOMPARE(position.board[63], 'A'); // column 7, row 7
        // Rows and columns not swapped.
        QCOMPARE(position.board[8], 'B'); // column 1, row 0
        QCOMPARE(position.board[1], '2'); // column 0, row 1
    }

    void builtInMaps_data() {
        QTest::addColumn<int>("map");
        QTest::addColumn<int>("gameType");
        QTest::addColumn<QString>("error");

        // Type 1 refuses asterisks and type 2 refuses numbers, so map 1 fails in type 2 and maps 2
        // and 3 fail in type 1, while type 3 takes all three.
        QTest::newRow("map 1, type 1") << 1 << 1 << "";
        QTest::newRow("map 1, type 2: numbers are not of this type")
            << 1 << 2 << "Numbers detected";
        QTest::newRow("map 1, type 3") << 1 << 3 << "";
        QTest::newRow("map 2, type 1: asterisks are not of this type")
            << 2 << 1 << "Asterisks detected";
        QTest::newRow("map 2, type 2") << 2 << 2 << "";
        QTest::newRow("map 2, type 3") << 2 << 3 << "";
        QTest::newRow("map 3, type 1: asterisks are not of this type")
            << 3 << 1 << "Asterisks detected";
        QTest::newRow("map 3, type 2") << 3 << 2 << "";
        QTest::newRow("map 3, type 3") << 3 << 3 << "";
    }

    void builtInMaps() {
        QFETCH(int, map);
        QFETCH(int, gameType);
        QFETCH(QString, error);

        ScriptedAnswerer answerer;
        // The maps come from the compiled-in resources, not from the temporary folder.
        const Outcome outcome = read(QString(":/res/%1.txt").arg(map), gameType);
        QCOMPARE(outcome.error, error);
        QCOMPARE(answerer.asked, QStringList());
        // The header is checked only on success; a failed read leaves outcome.position as
        // default-constructed.
        if (error.isEmpty()) {
            QCOMPARE(outcome.position.gameType, gameType);
            QCOMPARE(outcome.position.state, int(tav::logic::AToMove));
            QCOMPARE(outcome.position.step, 1);
        }
    }

    void accepts_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("scoreA");
        QTest::addColumn<double>("timeA");
        QTest::addColumn<int>("scoreB");
        QTest::addColumn<double>("timeB");

        using namespace tav::logic;
        // The texts of the continue questions; a row that expects some lists its answers in the
        // same order.
        const QStringList turnLimit{"Turns limit is reached already"};
        const QStringList timeGone{"Time has already gone"};
        constexpr int intMax = std::numeric_limits<int>::max();
        constexpr int intMin = std::numeric_limits<int>::min();
        const Header usual{AToMove, 1, 0, 30.0, 0, 30.0};

        // The third token sets the state: U gives the move to the side the first token names, D a
        // draw, and A or B a win whichever side the first token names.
        addAccepted("side A to move", positionText("A 1 U"), {}, {}, usual);
        addAccepted("side B to move", positionText("B 2 U"), {}, {},
                    {BToMove, 2, 0, 30.0, 0, 30.0});
        addAccepted("draw", positionText("A 1 D"), {}, {}, {Draw, 1, 0, 30.0, 0, 30.0});
        addAccepted("A wins whoever is to move", positionText("B 4 A"), {}, {},
                    {AWins, 4, 0, 30.0, 0, 30.0});
        addAccepted("B wins whoever is to move", positionText("A 7 B"), {}, {},
                    {BWins, 7, 0, 30.0, 0, 30.0});
        // 61 is the last step read without a question; from 62 on the turn limit question is
        // asked, and true lets the read go on with the step as written.
        addAccepted("step 61 is within the limit", positionText("A 61 U"), {}, {},
                    {AToMove, 61, 0, 30.0, 0, 30.0});
        addAccepted("step 62 is beyond the limit: continued", positionText("B 62 U"), {true},
                    turnLimit, {BToMove, 62, 0, 30.0, 0, 30.0});
        addAccepted("step 63 continued", positionText("A 63 U"), {true}, turnLimit,
                    {AToMove, 63, 0, 30.0, 0, 30.0});
        // 2147483647 is odd, so side A is to move; the parity test must hold at the very top of
        // the int range.
        addAccepted("top of the int range continued: no overflow in the parity test",
                    positionText("A 2147483647 U"), {true}, turnLimit,
                    {AToMove, intMax, 0, 30.0, 0, 30.0});
        addAccepted("bottom of the int range is an even step", positionText("B -2147483648 U"), {},
                    {}, {BToMove, intMin, 0, 30.0, 0, 30.0});
        // In C++, -1 % 2 is -1, so a parity test comparing the remainder with 1 would call -1 even
        // and refuse A here.
        addAccepted("negative odd step is side A's: remainder is -1, not 1", positionText("A -1 U"),
                    {}, {}, {AToMove, -1, 0, 30.0, 0, 30.0});
        addAccepted("scores and times as written: A's and B's not swapped",
                    positionText("A 1 U", "7 12.5", "-3 0.25"), {}, {},
                    {AToMove, 1, 7, 12.5, -3, 0.25});
        addAccepted("scores at the ends of the int range",
                    positionText("A 1 U", "2147483647 1", "-2147483648 2"), {}, {},
                    {AToMove, 1, intMax, 1.0, intMin, 2.0});
        addAccepted("times of exactly zero pass", positionText("A 1 U", "0 0", "0 0.0"), {}, {},
                    {AToMove, 1, 0, 0.0, 0, 0.0});
        // -0 and -0.0 are zero, not negative, so no time question is asked.
        addAccepted("negative zero is zero", positionText("A 1 U", "0 -0", "0 -0.0"), {}, {},
                    {AToMove, 1, 0, 0.0, 0, 0.0});
        addAccepted("negative time of A continued", positionText("A 1 U", "0 -0.01"), {true},
                    timeGone, {AToMove, 1, 0, -0.01, 0, 30.0});
        addAccepted("negative time of B continued", positionText("A 1 U", "0 30.0", "0 -5"), {true},
                    timeGone, {AToMove, 1, 0, 30.0, 0, -5.0});
        // One question covers the negative times of both sides.
        addAccepted("both times negative: asked once", positionText("A 1 U", "0 -1", "0 -2"),
                    {true}, timeGone, {AToMove, 1, 0, -1.0, 0, -2.0});
        // Step 63 with A's time negative asks the turn limit first and the time second; both
        // answers are true, so the read succeeds.
        addAccepted("turn limit asked before time", positionText("A 63 U", "0 -1"), {true, true},
                    turnLimit + timeGone, {AToMove, 63, 0, -1.0, 0, 30.0});
    }

    void accepts() {
        QFETCH(QByteArray, content);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);

        ScriptedAnswerer answerer(answers);
        // Every row is read in game type 1, which the first map's board passes.
        const Outcome outcome = read(write(content), 1);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(answerer.asked, asked);
        const Position& position = outcome.position;
        // QTEST compares with the data column of that name, so the values come from the Header
        // given to addAccepted.
        QTEST(position.state, "state");
        QTEST(position.step, "step");
        QTEST(position.scoreA, "scoreA");
        QTEST(position.timeA, "timeA");
        QTEST(position.scoreB, "scoreB");
        QTEST(position.timeB, "timeB");
    }

    // Any whitespace separates tokens; no line structure is required.
    void tolerates_data() {
        QTest::addColumn<QByteArray>("content");

        // Three header lines and eight board lines, 103 bytes: 7 for "A 1 U", 8 for each score
        // line and 80 for the board.
        const QByteArray elevenLines = positionText("A 1 U");
        QTest::newRow("LF line ends") << QByteArray(elevenLines).replace("\r\n", "\n");
        QTest::newRow("CR line ends") << QByteArray(elevenLines).replace("\r\n", "\r");
        QTest::newRow("no final line end") << elevenLines.chopped(2);
        // A1U still reads: the team is one symbol and the step's digits end at U.
        QTest::newRow("first line without spaces") << positionText("A1U");
        QTest::newRow("tabs, blank lines and runs of spaces")
            << positionText(" A\t 1  U\r\n", "\t0 \t30.0", "0\r\n\r\n30.0  ");
        QTest::newRow("whole file on one line") << firstMapOnOneLine();
        QTest::newRow("one token or symbol per line") << firstMapOneSymbolPerLine();
        QTest::newRow("board on one line") << positionText(
            "A 1 U", "0 30.0", "0 30.0", QByteArray(firstMapBoard).replace("\r\n", "") + "\r\n");
        // Reading stops after the 64th symbol, so whatever follows is never checked, even symbols
        // that would be refused on the board.
        QTest::newRow("ninth board line ignored") << elevenLines + "XXXXXXXX\r\n";
        QTest::newRow("text after the last symbol ignored") << elevenLines.chopped(2) + "3*x";
        // 30, 3e1 and the plus-signed forms all read as 30.0, the first map's time.
        QTest::newRow("times in other notations") << positionText("A 1 U", "0 30", "0 3e1");
        QTest::newRow("explicit plus signs") << positionText("A +1 U", "+0 +30.", "+0 +3.0E+1");
        // The padded file is exactly maxPositionFileBytes long, so the bound itself must not count
        // as too large.
        QTest::newRow("padded with spaces up to the size bound: the bound itself is allowed")
            << elevenLines + QByteArray(tav::logic::maxPositionFileBytes - elevenLines.size(), ' ');
    }

    void tolerates() {
        QFETCH(QByteArray, content);

        ScriptedAnswerer answerer;
        // The reference is the first map read through the test support; every row is that position
        // written another way.
        const Position expected = tav::test::readMap(1, 1);
        const Outcome outcome = read(write(content), 1);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(answerer.asked, QStringList());
        const Position& position = outcome.position;
        QCOMPARE(position.state, expected.state);
        QCOMPARE(position.step, expected.step);
        QCOMPARE(position.scoreA, expected.scoreA);
        QCOMPARE(position.timeA, expected.timeA);
        QCOMPARE(position.scoreB, expected.scoreB);
        QCOMPARE(position.timeB, expected.timeB);
        // The whole 64-symbol board must match, not just the header.
        QVERIFY(position.board == expected.board);
    }

    void rejects_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("gameType");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("error");

        const QList<bool> noAnswers;
        const QStringList none;
        const QStringList turnLimit{"Turns limit is reached already"};
        const QStringList timeGone{"Time has already gone"};
        // The three header lines without a board, 23 bytes; rows append a board of their own or
        // use it to test an early end.
        const QByteArray header = positionText("A 1 U", "0 30.0", "0 30.0", "");

        // Team symbol.
        QTest::newRow("empty file")
            << QByteArray() << 1 << noAnswers << none << "Corrupted team symbol";
        QTest::newRow("only whitespace")
            << QByteArray(" \r\n\t\r\n") << 1 << noAnswers << none << "Corrupted team symbol";
        QTest::newRow("lowercase team")
            << positionText("a 1 U") << 1 << noAnswers << none << "Corrupted team symbol";
        QTest::newRow("unknown team")
            << positionText("C 1 U") << 1 << noAnswers << none << "Corrupted team symbol";
        // The team is checked before anything else, so a board full of bad symbols does not change
        // the message.
        QTest::newRow("wrong team wins over a bad board")
            << positionText("C 1 U", "0 30.0", "0 30.0", QByteArray("xxxxxxxx\r\n").repeated(8))
            << 1 << noAnswers << none << "Corrupted team symbol";

        // Step number.
        QTest::newRow("file ends before the step")
            << QByteArray("A\r\n") << 1 << noAnswers << none << "Corrupted step number";
        QTest::newRow("letter as step")
            << positionText("A x U") << 1 << noAnswers << none << "Corrupted step number";
        QTest::newRow("sign without digits as step")
            << positionText("A - U") << 1 << noAnswers << none << "Corrupted step number";
        // 2147483649 wrapped to 32 bits would be -2147483647, odd and so a step for A, which would
        // pass parity.
        QTest::newRow("step above the int range: not wrapped to an odd negative")
            << positionText("A 2147483649 U") << 1 << noAnswers << none << "Corrupted step number";
        // -2147483650 wrapped to 32 bits would be 2147483646, even and so a step for B.
        QTest::newRow("step below the int range: not wrapped to a large even step")
            << positionText("B -2147483650 U") << 1 << noAnswers << none << "Corrupted step number";
        QTest::newRow("step beyond 64 bits") << positionText("A 99999999999999999999 U") << 1
                                             << noAnswers << none << "Corrupted step number";

        // Turn limit, then parity.
        QTest::newRow("step 63 refused") << positionText("A 63 U") << 1 << QList<bool>{false}
                                         << turnLimit << "Turns limit reached";
        QTest::newRow("step 62 refused: the limit is above 61, not above 62")
            << positionText("B 62 U") << 1 << QList<bool>{false} << turnLimit
            << "Turns limit reached";
        // B at odd step 63 breaks parity as well; these two rows show the limit question comes
        // first and parity is checked only when the answer is true.
        QTest::newRow("turn limit asked before parity: refused")
            << positionText("B 63 U") << 1 << QList<bool>{false} << turnLimit
            << "Turns limit reached";
        QTest::newRow("turn limit asked before parity: continued")
            << positionText("B 63 U") << 1 << QList<bool>{true} << turnLimit
            << "Error with step/player going";
        QTest::newRow("B at an odd step")
            << positionText("B 1 U") << 1 << noAnswers << none << "Error with step/player going";
        QTest::newRow("A at an even step")
            << positionText("A 2 U") << 1 << noAnswers << none << "Error with step/player going";
        // 0 is even, so step 0 belongs to B.
        QTest::newRow("A at step 0")
            << positionText("A 0 U") << 1 << noAnswers << none << "Error with step/player going";
        QTest::newRow("B at a negative odd step")
            << positionText("B -1 U") << 1 << noAnswers << none << "Error with step/player going";
        // X is on the same line, yet the parity error wins: parity is checked before the state
        // symbol.
        QTest::newRow("parity checked before the state symbol")
            << positionText("B 1 X") << 1 << noAnswers << none << "Error with step/player going";

        // State symbol.
        QTest::newRow("file ends before the state")
            << QByteArray("A 1") << 1 << noAnswers << none << "Corrupted state symbol";
        QTest::newRow("lowercase state")
            << positionText("A 1 u") << 1 << noAnswers << none << "Corrupted state symbol";
        QTest::newRow("unknown state")
            << positionText("A 1 X") << 1 << noAnswers << none << "Corrupted state symbol";

        // Scores and times, in reading order.
        QTest::newRow("file ends before the score of A")
            << QByteArray("A 1 U\r\n") << 1 << noAnswers << none << "Corrupted score of A";
        QTest::newRow("letter as score of A")
            << positionText("A 1 U", "x 30.0") << 1 << noAnswers << none << "Corrupted score of A";
        // One past each end of the int range is refused rather than wrapped; 4294967296 for B
        // would wrap to 0 in 32 bits.
        QTest::newRow("score of A above the int range")
            << positionText("A 1 U", "2147483648 30.0") << 1 << noAnswers << none
            << "Corrupted score of A";
        QTest::newRow("score of A below the int range")
            << positionText("A 1 U", "-2147483649 30.0") << 1 << noAnswers << none
            << "Corrupted score of A";
        QTest::newRow("file ends before the time of A")
            << QByteArray("A 1 U\r\n0") << 1 << noAnswers << none << "Corrupted time of A";
        QTest::newRow("letter as time of A")
            << positionText("A 1 U", "0 x") << 1 << noAnswers << none << "Corrupted time of A";
        // A point without digits, nan, inf and values beyond a double's range are all refused as
        // corrupt; none is taken for a negative time.
        QTest::newRow("lone point as time of A")
            << positionText("A 1 U", "0 .") << 1 << noAnswers << none << "Corrupted time of A";
        QTest::newRow("nan as time of A")
            << positionText("A 1 U", "0 nan") << 1 << noAnswers << none << "Corrupted time of A";
        QTest::newRow("inf as time of A")
            << positionText("A 1 U", "0 inf") << 1 << noAnswers << none << "Corrupted time of A";
        QTest::newRow("-inf as time of A: not taken for a negative time")
            << positionText("A 1 U", "0 -inf") << 1 << noAnswers << none << "Corrupted time of A";
        QTest::newRow("time of A overflowing a double")
            << positionText("A 1 U", "0 1e999") << 1 << noAnswers << none << "Corrupted time of A";
        QTest::newRow("file ends before the score of B")
            << QByteArray("A 1 U\r\n0 30.0\r\n") << 1 << noAnswers << none
            << "Corrupted score of B";
        QTest::newRow("letter as score of B") << positionText("A 1 U", "0 30.0", "x 30.0") << 1
                                              << noAnswers << none << "Corrupted score of B";
        QTest::newRow("score of B above the int range")
            << positionText("A 1 U", "0 30.0", "4294967296 30.0") << 1 << noAnswers << none
            << "Corrupted score of B";
        QTest::newRow("file ends before the time of B")
            << QByteArray("A 1 U\r\n0 30.0\r\n0") << 1 << noAnswers << none
            << "Corrupted time of B";
        QTest::newRow("letter as time of B") << positionText("A 1 U", "0 30.0", "0 x") << 1
                                             << noAnswers << none << "Corrupted time of B";
        QTest::newRow("nan as time of B") << positionText("A 1 U", "0 30.0", "0 NaN") << 1
                                          << noAnswers << none << "Corrupted time of B";
        QTest::newRow("time of B overflowing a double")
            << positionText("A 1 U", "0 30.0", "0 -1e999") << 1 << noAnswers << none
            << "Corrupted time of B";
        // A's negative time is not asked about because B's score fails first: the time question
        // waits until all four numbers are read.
        QTest::newRow("all four numbers read before the time check")
            << positionText("A 1 U", "0 -1", "x 30.0") << 1 << noAnswers << none
            << "Corrupted score of B";

        // Negative times.
        QTest::newRow("negative time of A refused")
            << positionText("A 1 U", "0 -0.01") << 1 << QList<bool>{false} << timeGone
            << "Time has already gone";
        QTest::newRow("negative time of B refused")
            << positionText("A 1 U", "0 30.0", "0 -0.01") << 1 << QList<bool>{false} << timeGone
            << "Time has already gone";
        // The time question is answered true and the read goes on to the board, where the asterisk
        // fails in type 1, so the board is read only after the question.
        QTest::newRow("time asked before the board is read")
            << positionText("A 1 U", "0 -1", "0 30.0", replaced(firstMapBoard, 4, 4, '*')) << 1
            << QList<bool>{true} << timeGone << "Asterisks detected";

        // Board.
        QTest::newRow("file ends before the board")
            << header << 1 << noAnswers << none << "File has ended too early";
        // chopped(3) drops the final CR LF and the 64th symbol, the last 'A'.
        QTest::newRow("64th symbol missing") << positionText("A 1 U").chopped(3) << 1 << noAnswers
                                             << none << "File has ended too early";
        // The '?' at column 0, row 1 comes before the early end, so symbols are checked as they
        // are read rather than after all 64 are counted.
        QTest::newRow("bad symbol found before the early end")
            << positionText("A 1 U", "0 30.0", "0 30.0", replaced(firstMapBoard, 0, 1, '?'))
                   .chopped(3)
            << 1 << noAnswers << none << "Bad symbol detected: \"?\"";
        // One symbol at column 3, row 5, byte 53, among '-' symbols, so the message comes from
        // that symbol alone.
        QTest::newRow("asterisk in type 1") << header + replaced(emptyBoard, 3, 5, '*') << 1
                                            << noAnswers << none << "Asterisks detected";
        QTest::newRow("1 in type 2") << header + replaced(emptyBoard, 3, 5, '1') << 2 << noAnswers
                                     << none << "Numbers detected";
        QTest::newRow("2 in type 2") << header + replaced(emptyBoard, 3, 5, '2') << 2 << noAnswers
                                     << none << "Numbers detected";
        QTest::newRow("3 is not a number symbol in type 1")
            << header + replaced(emptyBoard, 3, 5, '3') << 1 << noAnswers << none
            << "Bad symbol detected: \"3\"";
        QTest::newRow("3 is not a number symbol in type 2")
            << header + replaced(emptyBoard, 3, 5, '3') << 2 << noAnswers << none
            << "Bad symbol detected: \"3\"";
        QTest::newRow("0 is not a number symbol in type 3")
            << header + replaced(emptyBoard, 3, 5, '0') << 3 << noAnswers << none
            << "Bad symbol detected: \"0\"";
        QTest::newRow("lowercase a") << header + replaced(emptyBoard, 3, 5, 'a') << 3 << noAnswers
                                     << none << "Bad symbol detected: \"a\"";
        // A byte that is not printable is shown in the message as \x and its hex code, not as the
        // raw byte.
        QTest::newRow("control byte shown by its code, not as itself")
            << header + replaced(emptyBoard, 3, 5, '\x01') << 3 << noAnswers << none
            << "Bad symbol detected: \"\\x01\"";
        QTest::newRow("byte beyond ASCII shown by its code")
            << header + replaced(emptyBoard, 3, 5, '\xe9') << 3 << noAnswers << none
            << "Bad symbol detected: \"\\xe9\"";
        QTest::newRow("punctuation") << header + replaced(emptyBoard, 3, 5, '.') << 3 << noAnswers
                                     << none << "Bad symbol detected: \".\"";
        // The asterisk is byte 7 and the '3' byte 10, so the asterisk, met first, decides the
        // message even though '3' is also refused in type 1.
        QTest::newRow("symbols checked in file order: end of row 0 before start of row 1")
            << header + replaced(replaced(emptyBoard, 7, 0, '*'), 0, 1, '3') << 1 << noAnswers
            << none << "Asterisks detected";
    }

    void rejects() {
        QFETCH(QByteArray, content);
        QFETCH(int, gameType);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        QFETCH(QString, error);

        // The answers are given in order to the questions the read asks; asked must list exactly
        // those questions, and none when the read fails first.
        ScriptedAnswerer answerer(answers);
        QCOMPARE(read(write(content), gameType).error, error);
        QCOMPARE(answerer.asked, asked);
    }

    // A missing file gives a short message with no reason; a file that cannot be opened is named
    // along with the system's reason.
    void unopenable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing file") << "absent.txt"
                                      << "No input file";
        QTest::newRow("link in a loop: the reason is told")
            << "loop.txt"
            << "loop.txt cannot be opened (Too many levels of symbolic links)";
    }

    void unopenable() {
        QFETCH(QString, name);
        QFETCH(QString, error);

        // Makes loop.txt a link to itself, relative to its folder, so opening it fails with too
        // many levels of links; for the second row the link already exists and QFile::link returns
        // false.
        QFile::link("loop.txt", dir.filePath("loop.txt"));
        ScriptedAnswerer answerer;
        // The message names the file by its name only, although the full path was given.
        QCOMPARE(read(dir.filePath(name), 1).error, error);
        QCOMPARE(answerer.asked, QStringList());
    }

    // Files a hostile player may leave, made by the same commands the match and player tests
    // use, each in a folder of its own.
    void refusesHostileFiles_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("failsOnlyForOthersThanRoot");
        // Each row takes the command and the board's reason from the list shared with the player's
        // tests.
        for (const HostileFile& file : hostileFiles())
            QTest::newRow(file.name)
                << file.command << file.boardReason << file.failsOnlyForOthersThanRoot;
    }

    void refusesHostileFiles() {
        QFETCH(QString, command);
        QFETCH(QString, error);
        QFETCH(bool, failsOnlyForOthersThanRoot);
        // The permission case shows nothing when run as root, who can read a file without read
        // permission.
        if (failsOnlyForOthersThanRoot && ::geteuid() == 0)
            QSKIP("root reads files without read permission");

        // A counter kept across rows gives each row a folder of its own, so no file left by one
        // command meets the next.
        static int folderCount = 0;
        const QString folder = dir.filePath(QString("hostile%1").arg(++folderCount));
        QVERIFY(QDir().mkpath(folder));
        // A good position file is written first, since some commands change it in place (truncate,
        // chmod, append) and others remove it.
        QFile good(folder + "/matrix.txt");
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write(positionText("A 1 U"));
        good.close();
        QProcess shell;
        shell.setWorkingDirectory(folder);
        // sh -c runs the command in the row's folder; exit code 0 shows the hostile file was made,
        // so the error below comes from that file and not from a failed command.
        shell.start("sh", {"-c", command});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);

        ScriptedAnswerer answerer;
        // A reader that opened the named pipe and waited for a writer would hang here instead of
        // failing.
        QCOMPARE(read(folder + "/matrix.txt", 1).error, error);
        QCOMPARE(answerer.asked, QStringList());
    }
};

// QTEST_GUILESS_MAIN starts a QCoreApplication, because the reader needs no widgets.
QTEST_GUILESS_MAIN(PositionReaderTest)
#include "position_reader_test.moc"
