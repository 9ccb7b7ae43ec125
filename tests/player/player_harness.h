// Reaches the player's functions and globals by compiling its one source file into the test,
// without its main, and offers the positions and comparisons the player tests share.
#pragma once

#include <QString>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "main.cpp"

namespace harness {

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string firstMap() {
    return fileText(TAV_MAP_DIR "/1.txt");
}

// A position file with the given header and eight board rows (row 1 first).
inline std::string positionText(char team, int step, const std::array<const char*, 8>& rows,
                                int aScore = 0, double aTime = 30, int bScore = 0,
                                double bTime = 30) {
    std::ostringstream text;
    text << team << ' ' << step << " U\r\n"
         << aScore << ' ' << aTime << "\r\n"
         << bScore << ' ' << bTime << "\r\n";
    for (const char* row : rows)
        text << row << "\r\n";
    return text.str();
}

// Reads the text and sets up the search state; returns the reader's complaint, if any.
inline std::string load(const std::string& text) {
    std::istringstream in(text);
    const std::string problem = ReadPosition(in);
    if (problem.empty())
        SetUpSearchState();
    return problem;
}

// A random position: the given numbers of checkers and number cells on random cells.
inline std::string randomPosition(std::mt19937& random, int aCheckers, int bCheckers, int numbers) {
    std::string cells(64, '-');
    std::vector<int> order(64);
    for (int i = 0; i < 64; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    int next = 0;
    for (int i = 0; i < aCheckers; ++i)
        cells[order[next++]] = 'A';
    for (int i = 0; i < bCheckers; ++i)
        cells[order[next++]] = 'B';
    for (int i = 0; i < numbers; ++i)
        cells[order[next++]] = (random() & 1) ? '1' : '2';
    std::array<std::string, 8> rows;
    std::array<const char*, 8> rowTexts;
    for (int y = 0; y < 8; ++y) {
        rows[y] = cells.substr(8 * y, 8);
        rowTexts[y] = rows[y].c_str();
    }
    const char team = (random() & 1) ? 'A' : 'B';
    return positionText(team, 1 + static_cast<int>(random() % 60), rowTexts,
                        static_cast<int>(random() % 6), 30, static_cast<int>(random() % 6), 30);
}

// Everything a made and unmade move must give back.
struct Snapshot {
    std::vector<int> numbers;
    std::string board;

    static Snapshot take() {
        Snapshot s;
        for (int x = 1; x <= 8; ++x)
            for (int y = 1; y <= 8; ++y)
                s.board += Field[x][y];
        for (const int* counts : {ACol, ARow, BCol, BRow})
            s.numbers.insert(s.numbers.end(), counts + 1, counts + 9);
        s.numbers.insert(s.numbers.end(), {ANum, BNum, ASize, BSize, AScore, BScore, Ply,
                                           static_cast<int>(Current)});
        for (T_KnightList* army : {AArmy, BArmy}) {
            for (T_KnightList* knight = army; knight; knight = knight->Next)
                s.numbers.insert(s.numbers.end(), {knight->x, knight->y, knight->Alive ? 1 : 0});
            s.numbers.push_back(-1);
        }
        return s;
    }

    bool operator==(const Snapshot& other) const {
        return numbers == other.numbers && board == other.board;
    }
};

// The counts as they follow from Field, to check the incremental ones against.
inline bool countsAgreeWithField() {
    int aCol[9] = {}, aRow[9] = {}, bCol[9] = {}, bRow[9] = {}, a = 0, b = 0;
    for (int x = 1; x <= 8; ++x) {
        for (int y = 1; y <= 8; ++y) {
            if (Field[x][y] == 'A')
                ++aCol[x], ++aRow[y], ++a;
            if (Field[x][y] == 'B')
                ++bCol[x], ++bRow[y], ++b;
        }
    }
    for (int i = 1; i <= 8; ++i) {
        if (aCol[i] != ACol[i] || aRow[i] != ARow[i] || bCol[i] != BCol[i] || bRow[i] != BRow[i])
            return false;
    }
    return a == ANum && a == ASize && b == BNum && b == BSize;
}

// The line-up estimate straight from its definition: knight moves to gather every checker on
// the lower or upper median column or row, half the distance rounded up each.
inline int estimateByDefinition(const int* col, const int* row, int n) {
    const auto lineCost = [n](const int* count) {
        int lower = 0, upper = 0, sum = 0;
        for (int i = 1; i <= 8; ++i) {
            sum += count[i];
            if (lower == 0 && 2 * sum >= n)
                lower = i;
            if (upper == 0 && 2 * sum > n)
                upper = i;
        }
        int lowerCost = 0, upperCost = 0;
        for (int i = 1; i <= 8; ++i) {
            lowerCost += count[i] * ((std::abs(i - lower) + 1) / 2);
            upperCost += count[i] * ((std::abs(i - upper) + 1) / 2);
        }
        return std::min(lowerCost, upperCost);
    };
    return std::min(lineCost(col), lineCost(row));
}

inline QString moveText(const T_MoveList& move) {
    return QString("(%1,%2)->(%3,%4) %5")
        .arg(move.x_from)
        .arg(move.y_from)
        .arg(move.x_to)
        .arg(move.y_to)
        .arg(move.Awesomeness);
}

// The ordered moves of the side the position file names.
inline T_MoveList* movesOfSideToMove() {
    Current = Me;
    return GenerateAllMoves();
}

// The moves of a generated list in list order, as text.
inline QStringList listText(T_MoveList* head) {
    QStringList moves;
    for (T_MoveList* move = head; move; move = Proceed(move))
        moves << moveText(*move);
    return moves;
}

// The first move of the side to move whose cells are as given.
inline T_MoveList* findMove(T_MoveList* head, int xFrom, int yFrom, int xTo, int yTo) {
    for (T_MoveList* move = head; move; move = move->Next) {
        if (move->x_from == xFrom && move->y_from == yFrom && move->x_to == xTo &&
            move->y_to == yTo)
            return move;
    }
    return nullptr;
}

} // namespace harness
