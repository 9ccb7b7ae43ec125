#include "shuttle_game.h"

#include "match_fixture.h"
#include "positions.h"

namespace {

// Side A's knight back on f7, side B's still on d6.
QStringList afterE5F7() {
    QStringList rows = boards::afterC8D6();
    rows[1] = "22---AAA";
    rows[3] = "--------";
    return rows;
}

// The position after the move that reaches `step`: the four boards come round every four steps.
QByteArray positionAtStep(int step) {
    const QList<QStringList> cycle{boards::firstMap(), boards::afterF7E5(), boards::afterC8D6(),
                                   afterE5F7()};
    const QString head = QString("%1 %2 U").arg(step % 2 != 0 ? 'A' : 'B').arg(step);
    return positionFile(head, "0 30.0", "0 30.0", cycle[(step - 1) % 4]);
}

} // namespace

void startShuttleGame(MatchFixture& fixture, int moves) {
    for (int step = 2; step <= moves + 1; ++step)
        fixture.folder.write("moves/" + QString::number(step), positionAtStep(step));
    // The head line reads "A 1 U" with a CR at its end, which lands in `rest`.
    const QString program = "read side step rest < matrix.txt\n"
                            "cp \"moves/$((step + 1))\" matrix.txt\n";
    fixture.setAProgram(program);
    fixture.setBProgram(program);
    fixture.startFrom(positionAtStep(1), 1);
}
