/*
 * Helpers for the rules tests: scripted answers to the rules code's continue questions, numbered
 * files written into a temporary folder, built-in maps read from resources, and board edits given
 * by square name.
 */
#include "test_support.h"

#include "logic/confirm.h"
#include "logic/position_reader.h"

#include <QFile>

namespace tav::test {

ScriptedAnswerer::ScriptedAnswerer(QList<bool> answers) : answers(std::move(answers)) {
    // The lambda captures this, so the answerer must live as long as any question that can reach
    // it; the destructor uninstalls it. Answers are taken front first, and an empty script answers
    // false.
    logic::setContinueAnswerer([this](const QString& message) {
        asked.append(message);
        return !this->answers.isEmpty() && this->answers.takeFirst();
    });
}

ScriptedAnswerer::~ScriptedAnswerer() {
    logic::setContinueAnswerer({});
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& content) {
    // One counter serves every call in the process, so each file gets a new name even in the same
    // folder: the first call writes position1.txt, the next position2.txt.
    static int fileCount = 0;
    const QString path = dir.filePath(QString("position%1.txt").arg(++fileCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

logic::Position readMap(int map, int gameType) {
    return logic::readPosition(QString(":/res/%1.txt").arg(map), gameType);
}

void applyEdits(logic::Board& board, const QString& edits) {
    for (const QString& edit : edits.split(' ', Qt::SkipEmptyParts)) {
        if (edit.size() != 3)
            qFatal("bad board edit %s", qPrintable(edit));
        // Column 'a' gives x 0 and row '8' gives y 0, so "e5A" puts 'A' at x 4, y 3.
        const int x = edit[0].toLatin1() - 'a';
        const int y = '8' - edit[1].toLatin1();
        logic::setCellAt(board, x, y, edit[2].toLatin1());
    }
}

} // namespace tav::test
