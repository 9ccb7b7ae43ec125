#include "core/process_tree.h"

#include <QProcess>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tav::match {

namespace {

struct ChildProcess {
    pid_t pid;
    pid_t group;
};

// What /proc tells of one process.
struct ProcessStatus {
    char state;
    pid_t parent;
    pid_t group;
};

// Reads "pid (name) state ppid pgrp ..." from /proc; the name may hold spaces and brackets, so
// the fields are found after its last ')'.
bool readStatus(const char* pidText, ProcessStatus& status) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pidText);
    FILE* file = std::fopen(path, "re");
    if (!file)
        return false;
    char buffer[512];
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[length] = '\0';
    const char* afterName = nullptr;
    for (const char* p = buffer; *p; ++p)
        if (*p == ')')
            afterName = p + 1;
    char state = '?';
    int parent = 0;
    int group = 0;
    if (!afterName || std::sscanf(afterName, " %c %d %d", &state, &parent, &group) != 3)
        return false;
    status = {state, parent, group};
    return true;
}

// What one look at the process table shows: the children of this process, whether the group
// being ended still has a member other than its leader, and whether its leader still runs.
struct ProcessTable {
    std::vector<ChildProcess> children;
    bool groupHasOthers = false;
    bool leaderRuns = false;
};

ProcessTable readProcessTable(pid_t endedGroup) {
    ProcessTable table;
    DIR* proc = opendir("/proc");
    if (!proc)
        return table;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        ProcessStatus status{};
        if (!readStatus(entry->d_name, status))
            continue;
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (status.parent == self)
            table.children.push_back({pid, status.group});
        if (status.group == endedGroup && pid != endedGroup)
            table.groupHasOthers = true;
        if (pid == endedGroup && status.state != 'Z' && status.state != 'X')
            table.leaderRuns = true;
    }
    closedir(proc);
    return table;
}

} // namespace

void adoptOrphanedDescendants() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void startInOwnProcessGroup(QProcess& process) {
    // Runs in the child between fork and exec: only async-signal-safe calls belong here.
    process.setChildProcessModifier([] { setpgid(0, 0); });
}

void endProcessTree(qint64 group, const IsLiveTurnProcess& isLive) {
    if (group <= 0)
        return;
    const pid_t ended = static_cast<pid_t>(group);
    kill(-ended, SIGKILL);

    // Members that were children of the group's members come here when those die; killed
    // adopted children may bring children of their own. Sweep until nothing is left, but never
    // spin forever on a process that cannot die (an uninterruptible wait in the kernel).
    for (int round = 0; round < 2000; ++round) {
        const ProcessTable table = readProcessTable(ended);
        bool foundAny = false;
        for (const ChildProcess& child : table.children) {
            if (child.pid == ended)
                continue; // the leader belongs to its QProcess
            if (child.group != ended && isLive && isLive(child.pid, child.group))
                continue;
            foundAny = true;
            // Its own group too: an adopted daemon may lead a family of its own.
            if (child.group != ended && child.group == child.pid)
                kill(-child.group, SIGKILL);
            kill(child.pid, SIGKILL);
            waitpid(child.pid, nullptr, 0);
        }
        // Members still on their way out will be adopted; the leader's zombie, kept for its
        // QProcess, does not count. A killed leader that has not died yet still holds the
        // children it put in sessions of their own: they come here only once it is gone.
        if (!foundAny && !table.groupHasOthers && !table.leaderRuns)
            return;
        usleep(500);
    }
}

} // namespace tav::match
