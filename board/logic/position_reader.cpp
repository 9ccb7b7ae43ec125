/*
 * Parses a position file token by token in a fixed order: the side to move, the step, the game
 * state, A's score and time, B's score and time, then 64 board symbols. A missing or malformed
 * token throws Error with its own message. A step past the limit or a negative clock is first put
 * to askToContinue and throws only when refused. The board symbols are checked against the game
 * type: type 1 allows no stars and type 2 no numbers.
 */
#include "logic/position_reader.h"

#include "logic/bounded_read.h"
#include "logic/confirm.h"
#include "logic/error.h"
#include "logic/token_reader.h"

namespace tav::logic {

namespace {

// Steps beyond this need the user's consent.
constexpr int lastStep = 61;

// Unwraps a token, or throws the given message when the reader returned none.
template <typename T> T require(std::optional<T> value, const char* message) {
    if (!value)
        throw Error(message);
    return *value;
}

bool allowedOnBoard(char symbol, int gameType) {
    switch (symbol) {
    case '-':
    case 'A':
    case 'B':
        return true;
    case '*':
        // A star is accepted unless the game type is 1, and throwing here gives a more specific
        // message than the bad-symbol one.
        if (gameType == 1)
            throw Error("Asterisks detected");
        return true;
    case '1':
    case '2':
        if (gameType == 2)
            throw Error("Numbers detected");
        return true;
    default:
        return false;
    }
}

// The symbol as the message shows it: itself when printable, else its code, so that a NUL or
// a control byte does not vanish from the text.
QString shownSymbol(char symbol) {
    const auto code = static_cast<unsigned char>(symbol);
    if (code >= 0x20 && code < 0x7f)
        return QString(QChar::fromLatin1(symbol));
    return QString("\\x%1").arg(code, 2, 16, QChar('0'));
}

} // namespace

Position readPosition(const QString& path, int gameType) {
    Position position;
    position.gameType = gameType;

    TokenReader tokens(readPositionFileBytes(path));

    const std::optional<char> team = tokens.nextSymbol();
    if (team == 'A')
        position.state = AToMove;
    else if (team == 'B')
        position.state = BToMove;
    else
        throw Error("Corrupted team symbol");

    position.step = require(tokens.nextInt(), "Corrupted step number");
    if (position.step > lastStep && !askToContinue("Turns limit is reached already"))
        throw Error("Turns limit reached");

    // A moves on odd steps and B on even ones, so step 4 with team A fails here. A negative odd
    // step also counts as odd, because -3 % 2 is -1.
    const bool evenStep = position.step % 2 == 0;
    if (evenStep != (team == 'B'))
        throw Error("Error with step/player going");

    // A missing token becomes NUL, which falls to the default case and throws.
    switch (tokens.nextSymbol().value_or('\0')) {
    case 'U':
        break;
    case 'D':
        position.state = Draw;
        break;
    case 'A':
        position.state = AWins;
        break;
    case 'B':
        position.state = BWins;
        break;
    default:
        throw Error("Corrupted state symbol");
    }

    position.scoreA = require(tokens.nextInt(), "Corrupted score of A");
    position.timeA = require(tokens.nextDouble(), "Corrupted time of A");
    position.scoreB = require(tokens.nextInt(), "Corrupted score of B");
    position.timeB = require(tokens.nextDouble(), "Corrupted time of B");

    if ((position.timeA < 0 || position.timeB < 0) && !askToContinue("Time has already gone"))
        throw Error("Time has already gone");

    // y is the outer loop, so the file lists the board row by row while the stored board keeps
    // column order. For example, the 11th board symbol lands at x 2, y 1, which is index 17.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const char symbol = require(tokens.nextSymbol(), "File has ended too early");
            if (!allowedOnBoard(symbol, gameType))
                throw Error(QString("Bad symbol detected: \"%1\"").arg(shownSymbol(symbol)));
            setCellAt(position.board, x, y, symbol);
        }
    }
    return position;
}

} // namespace tav::logic
