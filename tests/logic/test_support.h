#pragma once

#include "logic/position.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tav::test {

// Answers the rules code's questions in place of the box, from a script, and records every
// message asked. Installed for its lifetime. Questions beyond the script are refused, so an
// unexpected box shows up in `asked` instead of blocking the run.
class ScriptedAnswerer {
public:
    explicit ScriptedAnswerer(QList<bool> answers = {});
    ~ScriptedAnswerer();
    ScriptedAnswerer(const ScriptedAnswerer&) = delete;
    ScriptedAnswerer& operator=(const ScriptedAnswerer&) = delete;

    QStringList asked;

private:
    QList<bool> answers;
};

// Writes `content` byte for byte into a new file inside `dir` and returns its path.
QString writeFile(const QTemporaryDir& dir, const QByteArray& content);

// Reads built-in map `map` (1..3) for `gameType`; the maps ask nothing.
logic::Position readMap(int map, int gameType);

// Changes a board by a list such as "f7- e5A": each item is a square name ("a".."h" for the
// column, "8".."1" for the row, as in move texts) followed by the symbol to put there.
void applyEdits(logic::Board& board, const QString& edits);

} // namespace tav::test
