#pragma once

#include "core/memory_cgroup.h"
#include "core/process_tree.h"
#include "core/sandbox.h"

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>

#include <memory>
#include <optional>

class QProcess;

namespace tav::match {

class OutputCapture;

// How a sandboxed turn ended.
struct SandboxTurnEnd {
    bool started = true; // false: the program could not be started
    std::optional<int> exitCode;
    std::optional<int> signal;
    std::optional<QString> limit; // the sandbox's limit that ended the program
};

// One player's sandbox for one game. Started once, it runs each of the player's turns through
// the turn host inside, so that a turn costs what it costs without a sandbox. Nothing the
// player starts outlives its turn; its output goes to `capture`. Ending the sandbox leaves
// alone the processes `isLive` claims (see endProcessTree).
class SandboxSession : public QObject {
    Q_OBJECT

public:
    SandboxSession(const SandboxLayout& layout, const SandboxLimits& limits,
                   const QProcessEnvironment& environment, OutputCapture& capture,
                   IsLiveTurnProcess isLive = {}, QObject* parent = nullptr);
    ~SandboxSession() override;

    // Starts the sandbox; `ready` or `broken` follows.
    void start();
    bool isReady() const { return ready_; }
    // The process group of the sandbox: everything in it, until it ends.
    qint64 processGroup() const { return group; }

    // Runs one turn, its program's CPU time capped at `cpuSeconds` (0: no cap); `turnEnded`
    // or `broken` follows. Only when ready and no turn runs.
    void runTurn(qint64 cpuSeconds);
    // Ends the sandbox and everything in it now; no signal follows.
    void end();

signals:
    void ready();
    void turnEnded(const tav::match::SandboxTurnEnd& end);
    // The sandbox itself ended: it could not start, or its player broke it. Nothing of it is
    // left by then.
    void broken();

private:
    void readHost();
    bool takeMessage();
    void onHostEnded();

    const SandboxLayout layout;
    const SandboxLimits limits;
    const QProcessEnvironment environment;
    OutputCapture& capture;
    const IsLiveTurnProcess isLive;
    const QByteArray key; // known to this side and the host only
    std::unique_ptr<MemoryCgroup> cgroup;
    QProcess* host = nullptr;
    qint64 group = 0;
    bool ready_ = false;
    bool turnRunning = false;
    qint64 memoryKillsBefore = 0;
    QByteArray received; // from the host, not yet taken
};

} // namespace tav::match
