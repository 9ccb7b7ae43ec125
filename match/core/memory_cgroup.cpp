#include "core/memory_cgroup.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tav::match {

namespace {

// Where cgroups of this process's memory hierarchy are made, and in which of its two forms.
struct Hierarchy {
    QString ownFolder; // the cgroup this process runs in
    bool unified = false;
};

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeSmallFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

std::optional<Hierarchy> memoryHierarchy() {
    // Lines "id:controllers:path"; cgroup v2's has id 0 and no controllers.
    for (const QByteArray& line : readSmallFile("/proc/self/cgroup").split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() != 3)
            continue;
        const QString path = QString::fromUtf8(fields[2]);
        if (fields[1].split(',').contains("memory"))
            return Hierarchy{"/sys/fs/cgroup/memory" + path, false};
        if (fields[0] == "0" && fields[1].isEmpty()) {
            const QString root = QFile::exists("/sys/fs/cgroup/cgroup.controllers")
                                     ? "/sys/fs/cgroup"
                                     : "/sys/fs/cgroup/unified";
            // Only where the memory controller is handed down to cgroups made below this one.
            const QString own = root + path;
            if (readSmallFile(own + "/cgroup.subtree_control")
                    .simplified()
                    .split(' ')
                    .contains("memory"))
                return Hierarchy{own, true};
        }
    }
    return std::nullopt;
}

} // namespace

MemoryCgroup::MemoryCgroup(const QString& folder, const QString& eventsFile)
    : folder(folder), eventsFile(eventsFile),
      procsFile(QFile::encodeName(folder + "/cgroup.procs")) {}

std::unique_ptr<MemoryCgroup> MemoryCgroup::create(qint64 limitBytes) {
    static const std::optional<Hierarchy> hierarchy = memoryHierarchy();
    if (!hierarchy || access(QFile::encodeName(hierarchy->ownFolder).constData(), W_OK) != 0)
        return nullptr;
    static std::atomic<int> made{0};
    const QString folder =
        QString("%1/tavmatch-%2-%3").arg(hierarchy->ownFolder).arg(getpid()).arg(++made);
    if (mkdir(QFile::encodeName(folder).constData(), 0755) != 0)
        return nullptr;
    const QByteArray limit = QByteArray::number(limitBytes);
    std::unique_ptr<MemoryCgroup> cgroup;
    if (hierarchy->unified) {
        cgroup.reset(new MemoryCgroup(folder, folder + "/memory.events"));
        if (!writeSmallFile(folder + "/memory.max", limit))
            return nullptr;
        // Swap would let a program run past its limit, only slower.
        if (QFile::exists(folder + "/memory.swap.max"))
            writeSmallFile(folder + "/memory.swap.max", "0");
    } else {
        cgroup.reset(new MemoryCgroup(folder, folder + "/memory.oom_control"));
        if (!writeSmallFile(folder + "/memory.limit_in_bytes", limit))
            return nullptr;
        if (QFile::exists(folder + "/memory.memsw.limit_in_bytes"))
            writeSmallFile(folder + "/memory.memsw.limit_in_bytes", limit);
    }
    return cgroup;
}

MemoryCgroup::~MemoryCgroup() {
    // The last processes leave the cgroup a moment after they have been reaped.
    const QByteArray path = QFile::encodeName(folder);
    for (int attempt = 0; attempt < 100 && rmdir(path.constData()) != 0 && errno == EBUSY;
         ++attempt)
        QThread::msleep(10);
}

qint64 MemoryCgroup::outOfMemoryKills() const {
    for (const QByteArray& line : readSmallFile(eventsFile).split('\n'))
        if (line.startsWith("oom_kill "))
            return line.mid(9).trimmed().toLongLong();
    return 0;
}

} // namespace tav::match
