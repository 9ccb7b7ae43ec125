#include "window/window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

#include <optional>

namespace {

const char* const workingFile = "matrix.txt";

// The program chooser keeps the traditional filter first and lets Linux programs be picked too.
const char* const programFilter = "*.exe;;All files (*)";

// Asks for a game type 1..3; nothing when the box is cancelled.
std::optional<int> askGameType(QWidget* parent, const QString& title) {
    bool ok = false;
    const int type = QInputDialog::getInt(parent, title, "Select game type:", 1, 1, 3, 1, &ok);
    return ok ? std::optional<int>(type) : std::nullopt;
}

QString fileNamePart(const QString& path) {
    return path.split('/').last();
}

// A map is about a hundred bytes; a larger file is no map and is not loaded whole. Null when
// it cannot be read, so that no working file is made and the first read reports it.
QByteArray readMapBytes(const QString& path) {
    constexpr qint64 longestMap = 1 << 20;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.read(longestMap);
    if (bytes.isNull())
        bytes = QByteArray(""); // an empty map is still a file
    return bytes;
}

} // namespace

bool Window::replaceWorkingFile(const QString& source) {
    // The map is read before the old working file goes, so a map reached through the working
    // file (or a link to it) is not lost; a link is removed itself, never what it points to, so
    // the moves of the match can never rewrite the user's map.
    const QByteArray map = readMapBytes(source);
    const QFileInfo working(workingFile);
    if ((working.exists() || working.isSymLink()) && !QFile::remove(workingFile)) {
        QMessageBox::critical(this, "Error", "Can't remove old matrix.txt", QMessageBox::Ok);
        return false;
    }
    // A failed read or write surfaces when the first position is read.
    QFile file(workingFile);
    if (map.isNull() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    file.write(map);
    file.close();
    // Only this user and the player programs it runs may rewrite the position.
    QFile::setPermissions(workingFile, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void Window::newGame() {
    const std::optional<int> type = askGameType(this, "New game");
    if (!type)
        return;
    if (!replaceWorkingFile(QString(":res/%1.txt").arg(*type)))
        return;
    // Stored only now, so a game still running keeps its own type when setup stops early.
    gameType = *type;
    gameStart = QString("map %1").arg(*type);
    resetGUI();
    updatePosition();
}

void Window::loadGame() {
    const std::optional<int> type = askGameType(this, "Load map");
    if (!type)
        return;
    const QString path = QFileDialog::getOpenFileName(this, "Open file", QString(), "*.txt");
    if (path.isEmpty())
        return;
    // The working file itself, a file of its own, is already in place: the game starts from
    // what it holds. Any other choice, a link to a map included, is copied in.
    const bool alreadyInPlace =
        path == QDir::currentPath() + "/matrix.txt" && !QFileInfo(workingFile).isSymLink();
    if (!alreadyInPlace && !replaceWorkingFile(path))
        return;
    gameType = *type;
    gameStart = path;
    resetGUI();
    updatePosition();
}

void Window::choosePlayerProgram(QString& programPath, QLabel* nameLabel) {
    const QString path = QFileDialog::getOpenFileName(this, "Open file", QString(), programFilter);
    if (path.isEmpty())
        return;
    programPath = path;
    nameLabel->setToolTip(fileNamePart(path));
}

void Window::chooseAexe(QString) {
    choosePlayerProgram(aExePath, aNameLabel);
}

void Window::chooseBexe(QString) {
    choosePlayerProgram(bExePath, bNameLabel);
}
