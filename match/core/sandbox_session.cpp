/*
 * Runs one player's sandbox as a long-lived host process and speaks with it in lines over its
 * standard input and output. start creates the memory cgroup, starts the sandboxed host and sends
 * a random key; runTurn then sends the turn word, that key and the CPU cap. readHost gathers the
 * host's output, and takeMessage takes from it one ready line, output frames for capture, and end
 * lines carrying the key, which become turnEnded. Any other text, an overlong unfinished line, an
 * exit or a failed start goes through onHostEnded, which ends the sandbox and emits broken.
 */
#include "core/sandbox_session.h"

#include "core/output_capture.h"
#include "core/process_tree.h"
#include "turn_host/turn_protocol.h"

#include <QProcess>
#include <QRandomGenerator>

#include <csignal>

namespace tav::match {

namespace {

constexpr qint64 megabyte = 1024 * 1024;
// Longer than any line the host sends; more without a line's end is not the host speaking.
constexpr int longestLine = 256;

// Four random 32-bit words in hex, each padded to eight digits, make a 32-character key.
QByteArray newKey() {
    QByteArray key;
    for (int word = 0; word < 4; ++word)
        key +=
            QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
    return key;
}

} // namespace

SandboxSession::SandboxSession(const SandboxLayout& layout, const SandboxLimits& limits,
                               const QProcessEnvironment& environment, OutputCapture& capture,
                               IsLiveTurnProcess isLive, QObject* parent)
    : QObject(parent), layout(layout), limits(limits), environment(environment), capture(capture),
      isLive(std::move(isLive)), key(newKey()) {}

SandboxSession::~SandboxSession() {
    end();
}

void SandboxSession::start() {
    // When no cgroup is made, prepareSandboxedStart limits each process's address space instead.
    cgroup = MemoryCgroup::create(limits.memoryMb * megabyte);
    host = new QProcess(this);
    host->setProcessEnvironment(environment);
    host->setWorkingDirectory(layout.workFolder);
    prepareSandboxedStart(*host, limits, cgroup ? cgroup->joinFile() : QByteArray());
    connect(host, &QProcess::readyReadStandardOutput, this, &SandboxSession::readHost);
    // What bubblewrap itself says (why a sandbox could not be made) goes with the player's
    // output.
    connect(host, &QProcess::readyReadStandardError, this,
            [this] { capture.append(host->readAllStandardError()); });
    connect(host, &QProcess::finished, this, &SandboxSession::onHostEnded);
    connect(host, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onHostEnded();
    });
    const SandboxCommand command = sandboxCommand(layout, limits);
    host->start(command.program, command.arguments);
    // The pid is also the group id, because the child calls setpgid(0, 0) before exec.
    group = host->processId();
    // The key is the host's first line; end lines must repeat it to count.
    host->write(key + "\n");
}

void SandboxSession::runTurn(qint64 cpuSeconds) {
    turnRunning = true;
    // The out-of-memory count is taken now, so that a SIGKILL is put down to memory only when the
    // count rose during this turn.
    memoryKillsBefore = cgroup ? cgroup->outOfMemoryKills() : 0;
    host->write(QByteArray(turnhost::turnWord) + " " + key + " " + QByteArray::number(cpuSeconds) +
                "\n");
}

void SandboxSession::end() {
    ready_ = false;
    turnRunning = false;
    if (!host)
        return;
    // Disconnected first, so that the host's finished signal cannot reach onHostEnded and emit
    // broken from inside end.
    host->disconnect(this);
    if (host->state() != QProcess::NotRunning) {
        // The sandbox's init dies with it, and every process of its namespace with that.
        host->kill();
        endProcessTree(group, isLive);
        host->waitForFinished(-1);
    }
    // Swept again after the host is reaped, and also when it had already stopped running.
    endProcessTree(group, isLive);
    // Deleted later because end can run inside a slot called by the host's own signal.
    host->deleteLater();
    host = nullptr;
    group = 0;
    cgroup.reset();
}

void SandboxSession::readHost() {
    received += host->readAllStandardOutput();
    // host is checked on each pass because takeMessage may end the session, which sets it to null.
    while (host && takeMessage()) {
    }
}

bool SandboxSession::takeMessage() {
    const int lineEnd = received.indexOf('\n');
    if (lineEnd < 0) {
        // More than longestLine bytes without a line end breaks the session.
        if (received.size() > longestLine)
            onHostEnded();
        return false;
    }
    const QList<QByteArray> words = received.left(lineEnd).split(' ');
    // Accepted only once; a second ready line falls through to the break below.
    if (words == QList<QByteArray>{turnhost::readyLine} && !ready_) {
        received.remove(0, lineEnd + 1);
        ready_ = true;
        emit ready();
        return true;
    }
    if (words.size() == 2 && words[0] == turnhost::outWord && turnRunning) {
        bool isNumber = false;
        const qint64 size = words[1].toLongLong(&isNumber);
        if (!isNumber || size < 0) {
            onHostEnded();
            return false;
        }
        // The frame is incomplete: its line stays in received until all size bytes have come.
        // Example: "out 5" at lineEnd 5 needs at least 11 bytes.
        if (received.size() < lineEnd + 1 + size)
            return false;
        capture.append(received.mid(lineEnd + 1, size));
        received.remove(0, lineEnd + 1 + size);
        return true;
    }
    const bool isEnd =
        (words.size() == 4 || (words.size() == 5 && words[4] == turnhost::cpuLimitWord)) &&
        words[0] == turnhost::endWord && words[1] == key;
    if (isEnd && turnRunning) {
        received.remove(0, lineEnd + 1);
        turnRunning = false;
        SandboxTurnEnd end;
        // Text that is not a number reads as 0.
        const int number = words[3].toInt();
        if (words[2] == turnhost::exitWord) {
            end.exitCode = number;
        } else if (words[2] == turnhost::signalWord) {
            end.signal = number;
            // The CPU limit word wins; otherwise limitThatEnded decides from the signal.
            end.limit = words.size() == 5 ? cpuLimitName() : limitThatEnded(number);
            // The kernel ends a program for lack of memory with SIGKILL, and counts it.
            if (number == SIGKILL && cgroup && cgroup->outOfMemoryKills() > memoryKillsBefore)
                end.limit = memoryLimitName();
        } else if (words[2] == turnhost::noStartWord) {
            end.started = false;
        } else {
            onHostEnded();
            return false;
        }
        // Emitted after the line is removed and turnRunning is cleared, so a slot may start the
        // next turn right away.
        emit turnEnded(end);
        return true;
    }
    // A message that matches no expected form, or comes when no turn runs, breaks the session.
    onHostEnded();
    return false;
}

void SandboxSession::onHostEnded() {
    // Anything but the host's own words, or the host gone: the turn ends with the sandbox.
    end();
    emit broken();
}

} // namespace tav::match
