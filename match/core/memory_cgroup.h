#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace tav::match {

// A memory cgroup of its own for one sandbox, below the one this process runs in, when the
// system lets it make one (cgroup v1's memory hierarchy, or v2 with the memory controller
// handed down). Unlike an address-space limit, it counts the memory a program uses rather than
// the memory it reserves, and it says when the kernel ended a program for lack of it.
class MemoryCgroup {
public:
    // Nothing when no memory cgroup can be made here.
    static std::unique_ptr<MemoryCgroup> create(qint64 limitBytes);
    // Removes the cgroup; every process in it must have ended.
    ~MemoryCgroup();
    MemoryCgroup(const MemoryCgroup&) = delete;
    MemoryCgroup& operator=(const MemoryCgroup&) = delete;

    // The file a process writes "0" to in order to join, made ready for a forked child.
    const QByteArray& joinFile() const { return procsFile; }
    // How many times the kernel has ended a process of this cgroup for lack of memory.
    qint64 outOfMemoryKills() const;

private:
    MemoryCgroup(const QString& folder, const QString& eventsFile);

    const QString folder;
    const QString eventsFile; // holds the "oom_kill N" line
    const QByteArray procsFile;
};

} // namespace tav::match
