#pragma once

#include <QObject>

class QSocketNotifier;

namespace tav::runner {

// Turns SIGINT and SIGTERM into a Qt signal. The handler only writes the signal's number to a
// pipe; the event loop reads it and does the real work (ending player trees) outside the
// handler. One watch per process.
class InterruptWatch : public QObject {
    Q_OBJECT

public:
    InterruptWatch();
    ~InterruptWatch() override;

signals:
    void interrupted(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* notifier = nullptr;
};

} // namespace tav::runner
