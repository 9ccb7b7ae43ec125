#include "core/output_capture.h"

#include <QProcess>

namespace tav::match {

OutputCapture::OutputCapture(const QString& path, qint64 cap) : file(path), cap(cap) {}

bool OutputCapture::ensureOpen() {
    return file.isOpen() || file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void OutputCapture::beginTurn(const QString& heading) {
    if (cut || !ensureOpen())
        return;
    file.write("--- " + heading.toUtf8() + " ---\n");
    file.flush();
}

void OutputCapture::append(const QByteArray& bytes) {
    if (cut || bytes.isEmpty() || !ensureOpen())
        return;
    const qint64 room = cap - kept;
    if (bytes.size() <= room) {
        file.write(bytes);
        kept += bytes.size();
    } else {
        file.write(bytes.constData(), room);
        kept = cap;
        cut = true;
        file.write("\n--- output cut here: more than " + QByteArray::number(cap) +
                   " bytes in this game ---\n");
    }
    file.flush();
}

void captureOutput(QProcess& process, OutputCapture& capture) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [&process, &capture] { capture.append(process.readAllStandardOutput()); });
}

void drainOutput(QProcess& process, OutputCapture& capture) {
    capture.append(process.readAllStandardOutput());
}

} // namespace tav::match
