/*
 * Records each QProcess that the application-wide event filter sees, and reads /proc to tell
 * whether a pid has an entry and whether it still runs. The constructor installs the filter on the
 * application instance and the destructor removes it, so that instance must exist for the whole
 * life of a ProcessWatch.
 */
#include "process_watch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

ProcessWatch::ProcessWatch() {
    QCoreApplication::instance()->installEventFilter(this);
}

ProcessWatch::~ProcessWatch() {
    QCoreApplication::instance()->removeEventFilter(this);
}

int ProcessWatch::alive() const {
    return static_cast<int>(std::count_if(processes.begin(), processes.end(),
                                          [](const QPointer<QProcess>& p) { return !p.isNull(); }));
}

bool ProcessWatch::eventFilter(QObject* watched, QEvent* event) {
    if (auto* process = qobject_cast<QProcess*>(watched)) {
        const bool known =
            std::any_of(processes.begin(), processes.end(),
                        [process](const QPointer<QProcess>& p) { return p == process; });
        // Each process is stored once, however many events it gets.
        if (!known)
            processes.emplace_back(process);
    }
    return QObject::eventFilter(watched, event);
}

bool processExists(qint64 pid) {
    return QFileInfo::exists("/proc/" + QString::number(pid));
}

bool processRunning(qint64 pid) {
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the command name, which is in parentheses and may hold spaces.
    const QByteArray line = stat.readAll();
    const int nameEnd = line.lastIndexOf(')');
    // Two bytes past the last ')' skips the space before the state; a line too short gives '?',
    // which counts as running.
    const char state = nameEnd >= 0 && nameEnd + 2 < line.size() ? line.at(nameEnd + 2) : '?';
    return state != 'Z' && state != 'X';
}
