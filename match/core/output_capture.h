#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

class QProcess;

namespace tav::match {

// Keeps what player programs print during a game in one file, up to a cap. Past the cap a
// single mark says where the output was cut, and everything after is read and dropped: a
// program that floods its output must neither fill the disk nor stall on a full pipe.
class OutputCapture {
public:
    static constexpr qint64 defaultCap = 1024 * 1024;

    explicit OutputCapture(const QString& path, qint64 cap = defaultCap);

    // Empties the file for a new game. A link left in its place is removed, never what it
    // points to, and only the file made here is written: nothing put there later is followed.
    void startAfresh();

    // A line that says which turn the following output belongs to; not counted in the cap.
    void beginTurn(const QString& heading);
    void append(const QByteArray& bytes);

    // For a turn whose heading is known only once it has ended (its time, its exit): its
    // output is held, never more than the room left under the cap, until endTurn writes the
    // heading and then the output.
    void holdTurn();
    void endTurn(const QString& heading);

    bool wasCut() const { return cut; }

private:
    bool ensureOpen();
    // Writes what fits under the cap, and the mark when `overflowed`.
    void keep(const QByteArray& bytes, bool overflowed);

    QFile file;
    const qint64 cap;
    qint64 kept = 0;
    bool cut = false;
    bool unusable = false;
    bool holding = false;
    QByteArray held;
    bool heldOverflowed = false;
};

// The heading of the output of the turn that starts from the position at `step`.
QString turnHeading(int step);

// A side's output file cut back into its turns: for each of `steps` (the steps that side's turns
// started from, in order) the text after that turn's heading. The headings are looked for in
// order, so a program that prints a heading of its own can only move text between its turns.
QList<QByteArray> outputOfTurns(const QByteArray& fileText, const QList<int>& steps);

// Sends the program's standard output and error, merged in the order they came, to `capture`
// as they arrive. Call before starting the process; call drainOutput once it has finished.
void captureOutput(QProcess& process, OutputCapture& capture);
void drainOutput(QProcess& process, OutputCapture& capture);

} // namespace tav::match
