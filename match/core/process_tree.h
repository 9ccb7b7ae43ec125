#pragma once

#include <QtGlobal>

#include <functional>

class QProcess;

namespace tav::match {

// A player program may start helpers of its own (a wrapper script starting the real program, a
// background child, even a daemon in a new session). None of them may outlive the turn: they
// could rewrite the position file during the next turn or think on the opponent's time. Each
// turn's program therefore leads a process group of its own, and this process adopts whatever
// the group leaves behind, so that all of it can be ended and reaped.

// Makes this process adopt the orphaned descendants of its children (Linux), so that even a
// program that leaves its group by starting a new session comes back here. Call once at start.
void adoptOrphanedDescendants();

// Makes `process` start its program as the leader of a new process group, whose id is then
// the program's pid.
void startInOwnProcessGroup(QProcess& process);

// Says whether a child of this process belongs to a turn that is still running (its leader, or
// a member of its group); such children are left alone by endProcessTree.
using IsLiveTurnProcess = std::function<bool(qint64 pid, qint64 group)>;

// Ends the turn whose group is `group`: kills every process of the group, then kills and reaps
// every adopted child that no running turn claims, until none is left. The group's leader is
// not reaped here: whoever started it (its QProcess) does that.
void endProcessTree(qint64 group, const IsLiveTurnProcess& isLive = {});

} // namespace tav::match
