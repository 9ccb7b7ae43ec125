/*
 * Backs the scratch folder: QTemporaryDir supplies a unique folder that is removed with the
 * object. The constructor makes that folder current, and the destructor restores the directory
 * that was current before. Files are named relative to the folder, and programs are shell scripts
 * whose permission bits are set with chmod. The players namespace builds the script bodies.
 */
#include "player_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

PlayerFolder::PlayerFolder() : previousDirectory(QDir::currentPath()) {
    // If the temporary folder could not be made, the current directory stays as it was and
    // isCurrent reports false.
    if (dir.isValid())
        QDir::setCurrent(dir.path());
}

PlayerFolder::~PlayerFolder() {
    QDir::setCurrent(previousDirectory);
}

bool PlayerFolder::isCurrent() const {
    // Comparing QFileInfo objects instead of strings matches the same folder even when its path is
    // spelled differently.
    return dir.isValid() && QFileInfo(QDir::currentPath()) == QFileInfo(dir.path());
}

QString PlayerFolder::path(const QString& name) const {
    return dir.filePath(name);
}

void PlayerFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString target = path(name);
    // mkpath lets names such as players/A.exe land in subfolders. When the open fails, nothing is
    // written and no error is reported.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray PlayerFolder::read(const QString& name) const {
    QFile file(path(name));
    // A missing or unreadable file reads as an empty array, which callers cannot tell from an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PlayerFolder::writeProgram(const QString& name, const QString& body, bool runnable) const {
    write(name, "#!/bin/sh\n" + body.toUtf8());
    // 0755 lets the script run, while 0644 leaves it readable but not runnable.
    setMode(name, runnable ? 0755 : 0644);
}

unsigned PlayerFolder::mode(const QString& name) const {
    struct stat status {};
    // A failed stat yields 0, the same value as a file with no permission bits.
    if (::stat(QFile::encodeName(path(name)).constData(), &status) != 0)
        return 0;
    return status.st_mode & 0777;
}

namespace players {

QString writes(const QByteArray& position) {
    // Position files hold no quote, percent sign or backslash, so printf may take them as its
    // format once the line ends are spelled as escapes.
    QString format;
    // For a head line A 1 U followed by CR LF, the format begins A 1 U\r\n, which printf turns
    // back into CR LF.
    for (const char symbol : position) {
        if (symbol == '\r')
            format += "\\r";
        else if (symbol == '\n')
            format += "\\n";
        else
            format += QChar(symbol);
    }
    return "printf '" + format + "' > matrix.txt\n";
}

QString sleeps() {
    return "exec sleep 30\n";
}

QString leavesFileAlone() {
    return "exit 0\n";
}

} // namespace players

void PlayerFolder::setMode(const QString& name, unsigned mode) const {
    ::chmod(QFile::encodeName(path(name)).constData(), mode);
}
