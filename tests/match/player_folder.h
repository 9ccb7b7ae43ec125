#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A scratch folder that is the current directory while it lives, so that the working file and
// the fake player programs of one test never meet those of another.
class PlayerFolder {
public:
    PlayerFolder();
    ~PlayerFolder();
    PlayerFolder(const PlayerFolder&) = delete;
    PlayerFolder& operator=(const PlayerFolder&) = delete;

    bool isCurrent() const;
    // Absolute path of `name` inside the folder.
    QString path(const QString& name) const;
    // Writes `bytes` to `name`, making its parent folders first.
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // A shell script with `body`; without `runnable` it lacks the run bit.
    void writeProgram(const QString& name, const QString& body, bool runnable = true) const;
    // The permission bits (0777 part) of `name`.
    unsigned mode(const QString& name) const;
    void setMode(const QString& name, unsigned mode) const;

private:
    QTemporaryDir dir;
    QString previousDirectory;
};

// Bodies of fake player programs.
namespace players {
// Rewrites the working file with `position` and ends.
QString writes(const QByteArray& position);
// Outlives every budget the tests give; `exec` so that killing it ends the sleep itself.
QString sleeps();
// Ends at once without touching the working file.
QString leavesFileAlone();
} // namespace players
