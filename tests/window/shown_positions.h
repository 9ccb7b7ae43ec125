#pragma once

#include "gui/qt_gui.h"
#include "logic/position.h"
#include "logic/position_reader.h"

#include <QString>
#include <QTest>

// How many cells of each kind the drawing object holds: enough to tell the built-in maps and
// the blank board apart.
struct CellCounts {
    int stars = 0;
    int blocks = 0;
    int empties = 0;
    int numbers = 0;
    int checkers = 0;

    friend bool operator==(const CellCounts& a, const CellCounts& b) {
        return a.stars == b.stars && a.blocks == b.blocks && a.empties == b.empties &&
               a.numbers == b.numbers && a.checkers == b.checkers;
    }
};

inline QString describe(const CellCounts& counts) {
    return QString("stars %1, blocks %2, empties %3, numbers %4, checkers %5")
        .arg(counts.stars)
        .arg(counts.blocks)
        .arg(counts.empties)
        .arg(counts.numbers)
        .arg(counts.checkers);
}

inline char* toString(const CellCounts& counts) {
    return QTest::toString(describe(counts));
}

inline CellCounts heldCells(const tav::gui::TAVQtGuiImpl& gui) {
    return {int(gui.stars.size()), int(gui.blocks.size()), int(gui.empties.size()),
            int(gui.numbers.size()), int(gui.checkers.size())};
}

// Every square empty.
constexpr CellCounts blankBoardCells{0, 0, 64, 0, 0};
// The starting positions of the three game types, counted square by square from the map files.
constexpr CellCounts knightMapCells{0, 0, 38, 12, 14};
constexpr CellCounts stepMapCells{0, 6, 50, 0, 8};
constexpr CellCounts freeMapCells{4, 0, 52, 0, 8};

// Built-in map `gameType` as the game setup would read it.
inline tav::logic::Position builtInMap(int gameType) {
    return tav::logic::readPosition(QString(":/res/%1.txt").arg(gameType), gameType);
}
