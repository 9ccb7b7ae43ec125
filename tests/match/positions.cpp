/*
 * Builds the position files and boards that the match tests feed to the window and to the fake
 * players. positionFile joins the head line, the two side lines and the board rows with CR LF and
 * encodes the result as Latin-1. The boards namespace returns the eight rows of each fixed board,
 * top row first. boardOf copies such rows cell by cell into the logic layer's Board.
 */
#include "positions.h"

QByteArray positionFile(const QString& head, const QString& sideA, const QString& sideB,
                        const QStringList& rows) {
    QStringList lines{head, sideA, sideB};
    lines += rows;
    // Every line ends in CR LF, the last one too, so the head A 1 U starts the file as A 1 U
    // followed by CR LF.
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

namespace boards {

QStringList firstMap() {
    return {"BBBB--11", "22---AAA", "22------", "--------",
            "--------", "------22", "BBB---22", "11--AAAA"};
}

QStringList afterF7E5() {
    return {"BBBB--11", "22----AA", "22------", "----A---",
            "--------", "------22", "BBB---22", "11--AAAA"};
}

QStringList afterC8D6() {
    return {"BB-B--11", "22----AA", "22-B----", "----A---",
            "--------", "------22", "BBB---22", "11--AAAA"};
}

QStringList afterE5F3() {
    return {"BB-B--11", "22----AA", "22-B----", "--------",
            "--------", "-----A22", "BBB---22", "11--AAAA"};
}

QStringList afterF7F6() {
    return {"BBBB--11", "22----AA", "22---A--", "--------",
            "--------", "------22", "BBB---22", "11--AAAA"};
}

QStringList secondMap() {
    return {"BBBB----", "--------", "--------", "-----***",
            "--------", "***-----", "--------", "-A-A-A-A"};
}

QStringList afterB1B2() {
    return {"BBBB----", "--------", "--------", "-----***",
            "--------", "***-----", "-A------", "---A-A-A"};
}

QStringList thirdMap() {
    return {"ABAB---*", "--------", "--------", "-*------",
            "------*-", "--------", "--------", "*---BABA"};
}

} // namespace boards

// Both scores stay 0 and side B's time stays 30.0; only A's time varies, so a test can give A a
// budget short enough to lose by timeout.
QByteArray firstMapWithTimeA(const QString& timeA) {
    return positionFile("A 1 U", "0 " + timeA, "0 30.0", boards::firstMap());
}

tav::logic::Board boardOf(const QStringList& rows) {
    // rows must hold at least eight strings of at least eight characters each. x indexes
    // characters within row y, and row 0 is the top line. The board starts value-initialized
    // before all 64 cells are set.
    tav::logic::Board board{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tav::logic::setCellAt(board, x, y, rows[y].at(x).toLatin1());
    return board;
}
