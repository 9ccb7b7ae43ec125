/*
 * Turns a stored position into drawing calls: each of the 64 cells is classified by its character
 * into one of five kinds, collected into a list per kind, and only then passed to the gui.
 */
#include "logic/show_position.h"

#include "logic/cells.h"

#include <vector>

namespace tav::logic {

void showPosition(const Position& position, gui::ITAVGui& gui) {
    std::vector<Star> stars;
    std::vector<Block> blocks;
    std::vector<Empty> empties;
    std::vector<Number> numbers;
    std::vector<Checker> checkers;

    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            // Any character other than the seven handled below adds nothing to any list, so that
            // square gets no add call.
            switch (cellAt(position.board, x, y)) {
            case '*':
                // Game type 1 has no such cells; the square shows only the background.
                if (position.gameType == 2)
                    blocks.emplace_back(x, y);
                else if (position.gameType == 3)
                    stars.emplace_back(x, y);
                break;
            case '-':
                empties.emplace_back(x, y);
                break;
            case '1':
                numbers.emplace_back(x, y, 1);
                break;
            case '2':
                numbers.emplace_back(x, y, 2);
                break;
            case 'A':
                // 'A' becomes team 0 and 'B' team 1; the window maps these numbers to red and
                // blue.
                checkers.emplace_back(x, y, 0);
                break;
            case 'B':
                checkers.emplace_back(x, y, 1);
                break;
            default:
                break;
            }
        }
    }

    // Collecting everything first lets every add call fall between one beginUpdate and one
    // endUpdate, instead of interleaving the kinds in scan order.
    gui.beginUpdate();
    for (const Star& star : stars)
        gui.addStar(star);
    for (const Block& block : blocks)
        gui.addBlock(block);
    for (const Empty& empty : empties)
        gui.addEmpty(empty);
    for (const Number& number : numbers)
        gui.addNumber(number);
    for (const Checker& checker : checkers)
        gui.addChecker(checker);
    gui.endUpdate();
}

} // namespace tav::logic
