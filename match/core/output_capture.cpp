#include "core/output_capture.h"

#include <QProcess>

namespace tav::match {

OutputCapture::OutputCapture(const QString& path, qint64 cap) : file(path), cap(cap) {}

bool OutputCapture::ensureOpen() {
    return file.isOpen() || (!unusable && file.open(QIODevice::WriteOnly | QIODevice::Append));
}

void OutputCapture::startAfresh() {
    file.close();
    kept = 0;
    cut = false;
    holding = false;
    held.clear();
    heldOverflowed = false;
    QFile::remove(file.fileName());
    unusable = !file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

void OutputCapture::beginTurn(const QString& heading) {
    if (cut || !ensureOpen())
        return;
    file.write("--- " + heading.toUtf8() + " ---\n");
    file.flush();
}

void OutputCapture::append(const QByteArray& bytes) {
    if (cut || bytes.isEmpty())
        return;
    const qint64 room = cap - kept - held.size();
    const bool overflowed = bytes.size() > room;
    if (holding) {
        held += bytes.left(room);
        heldOverflowed = heldOverflowed || overflowed;
    } else if (ensureOpen()) {
        keep(bytes.left(room), overflowed);
    }
}

void OutputCapture::holdTurn() {
    holding = true;
    held.clear();
    heldOverflowed = false;
}

void OutputCapture::endTurn(const QString& heading) {
    holding = false;
    beginTurn(heading);
    if (!cut && ensureOpen())
        keep(held, heldOverflowed);
    held.clear();
    heldOverflowed = false;
}

void OutputCapture::keep(const QByteArray& bytes, bool overflowed) {
    file.write(bytes);
    kept += bytes.size();
    if (overflowed) {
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
