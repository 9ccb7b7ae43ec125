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

} // namespace

bool Window::replaceWorkingFile(const QString& source) {
    if (QFile::exists(workingFile) && !QFile::remove(workingFile)) {
        QMessageBox::critical(this, "Error", "Can't remove old matrix.txt", QMessageBox::Ok);
        return false;
    }
    // A failed copy surfaces when the first position is read.
    QFile::copy(source, workingFile);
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
    // The working file itself is already in place: the game starts from what it holds. Any
    // spelling of it counts, links included, since removing it first would destroy the map.
    const bool alreadyInPlace =
        path == QDir::currentPath() + "/matrix.txt" || QFileInfo(path) == QFileInfo(workingFile);
    if (!alreadyInPlace && !replaceWorkingFile(path))
        return;
    gameType = *type;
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
