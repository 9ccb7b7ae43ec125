/*
 * Turns SIGINT and SIGTERM into Qt signals. The handler only writes the signal's number as one
 * byte into a file-scope non-blocking pipe, and a socket notifier on the read end drains it on the
 * event loop. Because the pipe is file-scope, only one watch works per process.
 */
#include "runner/interrupt_watch.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tav::runner {

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // write is async-signal-safe. The pipe is non-blocking, so a full pipe drops the byte instead
    // of hanging the handler, and errno is restored for the code that was interrupted.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

InterruptWatch::InterruptWatch() {
    // If the pipe cannot be made, no handler is installed and the default actions remain.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InterruptWatch::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

InterruptWatch::~InterruptWatch() {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    delete notifier;
    for (int& end : signalPipe) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

void InterruptWatch::readSignal() {
    unsigned char byte = 0;
    // Reads until the empty non-blocking pipe returns nothing, so several signals in one wakeup
    // each emit.
    while (read(signalPipe[0], &byte, 1) == 1)
        emit interrupted(byte);
}

} // namespace tav::runner
