#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>

#include <vector>

// Notes every QProcess object of the application, to tell later whether any still lives. A
// process gets child events when it sets up its pipes, which the application's filter sees.
class ProcessWatch : public QObject {
public:
    ProcessWatch();
    ~ProcessWatch() override;

    int seen() const { return static_cast<int>(processes.size()); }
    int alive() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QProcess>> processes;
};

// Whether the system still has an entry for `pid`, a zombie included.
bool processExists(qint64 pid);

// Whether `pid` is still running: neither gone nor a zombie waiting to be reaped.
bool processRunning(qint64 pid);
