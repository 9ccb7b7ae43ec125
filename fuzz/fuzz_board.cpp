// Feeds arbitrary bytes to the board as the position file a player left. The first line of the
// input steers the run: its first byte picks the game type ("1", "2", "3"; any byte works, by
// its value modulo 3) and each further byte answers the next "Continue?" question, an odd byte
// ("Y") going on and an even one ("N") refusing; questions beyond the line are refused. The rest
// of the input is written to the file and read. A refused file must fail with a message; an
// accepted one is drawn on the board widget and judged by the referee against the built-in map
// of its game type, which must return a move text or fail with one of its two messages.
#include "gui/field_widget.h"
#include "gui/qt_gui.h"
#include "logic/confirm.h"
#include "logic/error.h"
#include "logic/position_reader.h"
#include "logic/referee.h"
#include "logic/show_position.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

using tav::logic::Position;

namespace {

// Rewriting a file on disk for every input waits for the disk; memory-backed is far quicker.
QString scratchParent() {
    return QFileInfo("/dev/shm").isWritable() ? "/dev/shm" : QDir::tempPath();
}

struct Board {
    QTemporaryDir folder{scratchParent() + "/fuzz_board-XXXXXX"};
    QString file;
    std::array<Position, 3> maps;
    FieldWidget widget;
    tav::gui::TAVQtGuiImpl gui;
    QImage picture{200, 200, QImage::Format_ARGB32_Premultiplied};
};
QApplication* application = nullptr;
Board* board = nullptr;

void require(bool condition) {
    if (!condition)
        std::abort();
}

// The answers of the first line, handed out in order.
class Answers {
public:
    Answers(const std::uint8_t* first, const std::uint8_t* last) : next(first), end(last) {
        tav::logic::setContinueAnswerer(
            [this](const QString&) { return next != end && (*next++ & 1) != 0; });
    }
    ~Answers() { tav::logic::setContinueAnswerer({}); }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

private:
    const std::uint8_t* next;
    const std::uint8_t* const end;
};

// What the board shows must be what the position holds: one cell per symbol it knows.
void verifyDrawing(const Position& position) {
    std::size_t stars = 0, blocks = 0, empties = 0, numbers = 0, checkers = 0;
    for (const char symbol : position.board) {
        switch (symbol) {
        case '*':
            stars += position.gameType == 3;
            blocks += position.gameType == 2;
            break;
        case '-':
            ++empties;
            break;
        case '1':
        case '2':
            ++numbers;
            break;
        case 'A':
        case 'B':
            ++checkers;
            break;
        default:
            std::abort(); // the reader let an unknown symbol through
        }
    }
    const tav::gui::TAVQtGuiImpl& gui = board->gui;
    require(gui.stars.size() == stars && gui.blocks.size() == blocks &&
            gui.empties.size() == empties && gui.numbers.size() == numbers &&
            gui.checkers.size() == checkers);
}

bool sameHeaderAndBoard(const Position& a, const Position& b) {
    return a.gameType == b.gameType && a.state == b.state && a.step == b.step &&
           a.scoreA == b.scoreA && a.scoreB == b.scoreB && a.timeA == b.timeA &&
           a.timeB == b.timeB && a.board == b.board;
}

void judge(const Position& previous, const Position& read) {
    Position next = read;
    try {
        const QString move = tav::logic::checkMove(previous, next);
        require(move.size() == 4);
        require(sameHeaderAndBoard(next, read));
    } catch (const tav::logic::Error& error) {
        require(error.message == "Corrupted matrix.txt" || error.message == "Corrupted turn");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt would take some options of the fuzzer's command line for its own.
    static int argc = 1;
    static char name[] = "fuzz_board";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);

    board = new Board;
    require(board->folder.isValid());
    board->file = board->folder.filePath("matrix.txt");
    for (int type = 1; type <= 3; ++type)
        board->maps[type - 1] = tav::logic::readPosition(QString(":/res/%1.txt").arg(type), type);
    board->gui.widget = &board->widget;
    board->gui.teamColors = {{0, Qt::red}, {1, Qt::blue}};
    board->widget.gui = &board->gui;
    // The widget goes before the application, and the scratch folder with it.
    std::atexit([] {
        delete board;
        delete application;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* const end = data + size;
    const std::uint8_t* const lineEnd = std::find(data, end, '\n');
    if (lineEnd == data || lineEnd == end)
        return 0;
    // '1', '2' and '3' pick game types 1, 2 and 3.
    const int gameType = (data[0] + 2) % 3 + 1;

    QFile file(board->file);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const auto* content = reinterpret_cast<const char*>(lineEnd + 1);
    const qint64 length = end - (lineEnd + 1);
    require(file.write(content, length) == length);
    file.close();

    Answers answers(data + 1, lineEnd);
    Position position;
    try {
        position = tav::logic::readPosition(board->file, gameType);
    } catch (const tav::logic::Error& error) {
        require(!error.message.isEmpty());
        return 0;
    }
    require(position.gameType == gameType);
    require(position.state >= tav::logic::AToMove && position.state <= tav::logic::BWins);

    tav::logic::showPosition(position, board->gui);
    verifyDrawing(position);
    board->widget.render(&board->picture);

    judge(board->maps[gameType - 1], position);
    return 0;
}
