#include "logic/bounded_read.h"

#include "logic/error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tav::logic {

namespace {

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    const int fd;
};

QString tooLarge(const QString& name) {
    return QString("%1 is too large (over %2 bytes)").arg(name).arg(maxPositionFileBytes);
}

// The built-in maps are compiled in, so they cannot be pipes or devices; only QFile opens them.
QByteArray readResource(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("No input file");
    QByteArray bytes = file.read(maxPositionFileBytes + 1);
    if (bytes.size() > maxPositionFileBytes)
        throw Error(tooLarge(name));
    return bytes;
}

} // namespace

QByteArray readPositionFileBytes(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (path.startsWith(':'))
        return readResource(path, name);

    // Without O_NONBLOCK, opening a pipe would wait for a writer that may never come; the type
    // is checked on the open descriptor, so the file cannot be swapped in between.
    const Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) {
        if (errno == ENOENT)
            throw Error("No input file");
        throw Error(QString("%1 cannot be opened (%2)").arg(name, std::strerror(errno)));
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw Error(QString("%1 is not a regular file").arg(name));
    // A sparse file may claim any size without taking any room: refuse it before reading.
    if (status.st_size > maxPositionFileBytes)
        throw Error(tooLarge(name));

    // Room for the size fstat told plus one byte, so that a file grown since is noticed; it
    // grows up to one byte beyond the bound, which tells a file that fits from one too large.
    QByteArray bytes(status.st_size + 1, Qt::Uninitialized);
    qsizetype length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > maxPositionFileBytes)
                break;
            bytes.resize(qMin(2 * length, maxPositionFileBytes + 1));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + length, bytes.size() - length);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Error(QString("%1 cannot be read (%2)").arg(name, std::strerror(errno)));
        }
        length += got;
    }
    if (length > maxPositionFileBytes)
        throw Error(tooLarge(name));
    bytes.truncate(length);
    return bytes;
}

} // namespace tav::logic
