// Reading and writing the position file, and the search state built from it.
#include "player_harness.h"

// QtTest runs each private slot as a test in declaration order; a slot ending in _data fills the
// table of rows, and the slot of the same name without the suffix is run once per row, reading
// each column with QFETCH.
class PlayerPositionTest : public QObject {
    Q_OBJECT

private slots:
    void readsFirstMap();
    void readsAnyLayout_data();
    void readsAnyLayout();
    void refusesUnreadableFile_data();
    void refusesUnreadableFile();
    void writesTimesWithFourDigits_data();
    void writesTimesWithFourDigits();
    void writesWholeFile();
};

// An empty string from harness::load means the text was taken, so every test starts that way
// before reading the globals the load filled. Field is indexed [column][row], both from 1 with
// rows counted from the top: the first board line "BBBB--11" gives Field[1][1] 'B' and Field[7][1]
// '1'.
void PlayerPositionTest::readsFirstMap() {
    QCOMPARE(harness::load(harness::firstMap()), std::string());
    QCOMPARE(Me, 'A');
    QCOMPARE(Ply, 1);
    QCOMPARE(Winner, 'U');
    QCOMPARE(AScore, 0);
    QCOMPARE(BScore, 0);
    QCOMPARE(ATime, 30.0);
    QCOMPARE(BTime, 30.0);
    QCOMPARE(Field[1][1], 'B');
    QCOMPARE(Field[7][1], '1');
    QCOMPARE(Field[1][8], '1');
    QCOMPARE(Field[8][8], 'A');

    // After a load Current is the side opposite Me, and each side's seven checkers show both in
    // its count and in its size.
    QCOMPARE(Current, 'B');
    QCOMPARE(ANum, 7);
    QCOMPARE(ASize, 7);
    QCOMPARE(BNum, 7);
    QCOMPARE(BSize, 7);
    // ACol, ARow, BCol and BRow count one side's checkers per column and per row from index 1, so
    // the copies skip index 0. Side A has "AAA" in columns 6 to 8 of row 2 and "AAAA" in columns 5
    // to 8 of row 8, which gives column counts 1, 2, 2, 2 and row counts 3 and 4.
    const std::vector<int> aCol(ACol + 1, ACol + 9), aRow(ARow + 1, ARow + 9);
    const std::vector<int> bCol(BCol + 1, BCol + 9), bRow(BRow + 1, BRow + 9);
    QCOMPARE(aCol, (std::vector<int>{0, 0, 0, 0, 1, 2, 2, 2}));
    QCOMPARE(aRow, (std::vector<int>{0, 3, 0, 0, 0, 0, 0, 4}));
    QCOMPARE(bCol, (std::vector<int>{2, 2, 2, 1, 0, 0, 0, 0}));
    QCOMPARE(bRow, (std::vector<int>{4, 0, 0, 0, 0, 0, 3, 0}));

    // Each army runs from the rightmost column to the leftmost, bottom row first: the order in
    // which the moves are generated.
    const auto cells = [](T_KnightList* army) {
        // Follows Next to its null end and prints each knight as "(x,y)" followed by its Alive
        // value.
        QStringList list;
        for (T_KnightList* knight = army; knight; knight = knight->Next)
            list << QString("(%1,%2)%3").arg(knight->x).arg(knight->y).arg(knight->Alive);
        return list.join(' ');
    };
    QCOMPARE(cells(AArmy), QString("(8,8)1 (8,2)1 (7,8)1 (7,2)1 (6,8)1 (6,2)1 (5,8)1"));
    QCOMPARE(cells(BArmy), QString("(4,1)1 (3,7)1 (3,1)1 (2,7)1 (2,1)1 (1,7)1 (1,1)1"));
}

// Each row rewrites the first map's text without changing a symbol or a number, so the loaded
// state must match the state the map itself gives.
void PlayerPositionTest::readsAnyLayout_data() {
    QTest::addColumn<QString>("text");
    const QString map = QString::fromStdString(harness::firstMap());
    QString symbolsApart = map;
    // Puts a space after every symbol, header digits included: "BBBB--11" becomes "B B B B - - 1 1
    // ".
    symbolsApart.replace(QRegularExpression("([-12AB])"), "\\1 ");
    QString halfLines = map;
    // A CR LF followed by four board symbols gets another CR LF after them, so "BBBB--11" becomes
    // the two lines "BBBB" and "--11". The header lines start with a digit and a space, so they
    // stay whole.
    halfLines.replace(QRegularExpression("\r\n([-12AB]{4})"), "\r\n\\1\r\n");
    // simplified() turns every run of blanks, CR LF included, into one space and trims both ends.
    QTest::newRow("one line, single spaces: line structure must not matter") << map.simplified();
    QTest::newRow("symbols apart: blanks between symbols must be skipped") << symbolsApart;
    QTest::newRow("half rows: the board must not need eight lines") << halfLines;
    QTest::newRow("LF line ends: CR must not be needed") << QString(map).remove('\r');
    QTest::newRow("tabs and a ninth board line: only 64 symbols are read")
        << QString(map).replace(' ', '\t') + "BBBBBBBB\r\n";
    QTest::newRow("first line without spaces: numbers end where digits end")
        << QString(map).replace("A 1 U", "A1U");
}

void PlayerPositionTest::readsAnyLayout() {
    QFETCH(QString, text);
    QCOMPARE(harness::load(harness::firstMap()), std::string());
    const harness::Snapshot expected = harness::Snapshot::take();
    // Zeroing the board between the two loads makes every cell of the second snapshot come from
    // the rewritten text rather than from the first load.
    std::memset(Field, 0, sizeof Field);
    QCOMPARE(harness::load(text.toStdString()), std::string());
    QVERIFY(harness::Snapshot::take() == expected);
    QCOMPARE(Me, 'A');
    QCOMPARE(BTime, 30.0);
}

// Each row is a text the loader must turn down with a message rather than load.
void PlayerPositionTest::refusesUnreadableFile_data() {
    QTest::addColumn<QString>("text");
    const QString map = QString::fromStdString(harness::firstMap());
    QTest::newRow("empty file") << QString();
    QTest::newRow("header ends early") << QString("A 1 U\r\n0 30.0\r\n0");
    QTest::newRow("a word for the step") << QString(map).replace("A 1 U", "A one U");
    QTest::newRow("a word for a time") << QString(map).replace("0 30.0\r\n0 30.0", "0 30.0\r\n0 x");
    QTest::newRow("time beyond double range")
        << QString(map).replace("0 30.0\r\n0 30.0", "0 30.0\r\n0 1e999");
    QTest::newRow("team symbol neither A nor B") << QString(map).replace("A 1 U", "X 1 U");
    QTest::newRow("step too large for the win values")
        << QString(map).replace("A 1 U", "A 2147483647 U");
    QTest::newRow("score too large for the evaluation")
        << QString(map).replace("0 30.0\r\n0 30.0", "0 30.0\r\n-2000000000 30.0");
    QTest::newRow("last board symbol missing") << QString(map).replace("11--AAAA", "11--AAA");
    QTest::newRow("stars leave the board short")
        << QString::fromStdString(harness::fileText(TAV_MAP_DIR "/2.txt"));
}

void PlayerPositionTest::refusesUnreadableFile() {
    QFETCH(QString, text);
    // The test checks only that a message comes back; its wording is free.
    QVERIFY(!harness::load(text.toStdString()).empty());
}

// The expected texts follow the %g rule at four significant digits. 29.99996 rounds to 30.00, then
// the trailing zeros and the point go. Exponents below -4, or from 4 up, give the exponent form,
// as 12345.6 becomes 1.235e+04.
void PlayerPositionTest::writesTimesWithFourDigits_data() {
    QTest::addColumn<double>("time");
    QTest::addColumn<QString>("written");
    QTest::newRow("whole number without a point") << 30.0 << "30";
    QTest::newRow("rounds up to a whole number") << 29.99996 << "30";
    QTest::newRow("four significant digits") << 29.5312 << "29.53";
    QTest::newRow("trailing zeros dropped") << 1.5 << "1.5";
    QTest::newRow("small value in exponent form") << 0.00005 << "5e-05";
    QTest::newRow("large value in exponent form") << 12345.6 << "1.235e+04";
    QTest::newRow("overdrawn clock keeps its sign") << -0.25 << "-0.25";
}

void PlayerPositionTest::writesTimesWithFourDigits() {
    QFETCH(double, time);
    QFETCH(QString, written);
    QCOMPARE(harness::load(harness::firstMap()), std::string());
    // Side A's time is set to 1 so its line has a fixed text, and only side B's time varies by
    // row. value() gives an empty string for a missing line, so short output fails the compare
    // instead of reading past the end.
    ATime = 1;
    BTime = time;
    std::ostringstream out;
    WritePosition(out);
    const QStringList lines = QString::fromStdString(out.str()).split("\r\n");
    QCOMPARE(lines.value(1), QString("0 1"));
    QCOMPARE(lines.value(2), "0 " + written);
}

void PlayerPositionTest::writesWholeFile() {
    QCOMPARE(harness::load(harness::firstMap()), std::string());
    // Only header values change, so the board lines below must be the first map's own, unchanged.
    Ply = 2;
    Winner = 'D';
    AScore = 3;
    BTime = 29.5312;
    std::ostringstream out;
    WritePosition(out);
    // Line 1 names the other side; every line ends with CR LF, the last one too.
    QCOMPARE(QString::fromStdString(out.str()), QString("B 2 D\r\n"
                                                        "3 30\r\n"
                                                        "0 29.53\r\n"
                                                        "BBBB--11\r\n"
                                                        "22---AAA\r\n"
                                                        "22------\r\n"
                                                        "--------\r\n"
                                                        "--------\r\n"
                                                        "------22\r\n"
                                                        "BBB---22\r\n"
                                                        "11--AAAA\r\n"));
}

// Generates a main() that runs the test object without creating an application object; the moc
// include after it brings in the meta-object code that a Q_OBJECT class declared in a source file
// needs.
QTEST_APPLESS_MAIN(PlayerPositionTest)
#include "player_position_test.moc"
