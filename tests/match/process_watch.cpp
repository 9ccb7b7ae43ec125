#include "process_watch.h"

#include <QCoreApplication>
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
        if (!known)
            processes.emplace_back(process);
    }
    return QObject::eventFilter(watched, event);
}

bool processExists(qint64 pid) {
    return QFileInfo::exists("/proc/" + QString::number(pid));
}
