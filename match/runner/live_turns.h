#pragma once

#include "core/process_tree.h"

#include <QSet>

namespace tav::runner {

// The process groups of the turns running right now, in every game. Ending one turn's tree
// must leave the others alone, however their processes were adopted.
class LiveTurns {
public:
    void add(qint64 leader) { leaders.insert(leader); }
    void remove(qint64 leader) { leaders.remove(leader); }
    // A group's leader before it has made its group, or any member of a live group.
    bool claims(qint64 pid, qint64 group) const {
        return leaders.contains(pid) || leaders.contains(group);
    }
    tav::match::IsLiveTurnProcess predicate() const {
        return [this](qint64 pid, qint64 group) { return claims(pid, group); };
    }

private:
    QSet<qint64> leaders;
};

} // namespace tav::runner
