/*
 * Writes a player's output into one file in sections, each opened by a heading line, and counts
 * only the output bytes toward the cap. append writes straight through keep, except between
 * holdTurn and endTurn, when it buffers in held so that endTurn can put the heading first. The
 * first write that overflows makes keep add the cut mark and set cut; after that, beginTurn and
 * append write nothing until startAfresh. outputOfTurns reads such a file back, splitting it at
 * headings built by the same headingLine and turnHeading.
 */
#include "core/output_capture.h"

#include <QProcess>

namespace tav::match {

namespace {

QByteArray headingLine(const QString& heading) {
    return "--- " + heading.toUtf8() + " ---\n";
}

} // namespace

OutputCapture::OutputCapture(const QString& path, qint64 cap) : file(path), cap(cap) {}

bool OutputCapture::ensureOpen() {
    // Once startAfresh has failed to create the file, unusable stops any later call from opening
    // what stands at the path; otherwise the file opens for appending.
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
    // NewOnly fails when anything exists at the path, so whatever appears there after the remove
    // is not opened.
    unusable = !file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

void OutputCapture::beginTurn(const QString& heading) {
    if (cut || !ensureOpen())
        return;
    file.write(headingLine(heading));
    file.flush();
}

void OutputCapture::append(const QByteArray& bytes) {
    if (cut || bytes.isEmpty())
        return;
    // Held bytes count as used, so written plus held output stays within cap. Example: cap 100,
    // kept 90, held 4, ten new bytes: room 6, six bytes are taken and overflowed is true.
    const qint64 room = cap - kept - held.size();
    const bool overflowed = bytes.size() > room;
    if (holding) {
        held += bytes.left(room);
        // The overflow is only remembered here; its mark is written when endTurn keeps the held
        // bytes.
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
    // The heading goes first so that the held output follows it; once cut, nothing is written and
    // the held bytes are dropped.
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

QString turnHeading(int step) {
    return QString("turn at step %1").arg(step);
}

QList<QByteArray> outputOfTurns(const QByteArray& fileText, const QList<int>& steps) {
    // Where each turn's heading starts and its text begins; -1 for a heading never written
    // (the output was cut before that turn).
    QList<qsizetype> headingAt(steps.size(), -1);
    QList<qsizetype> textAt(steps.size(), -1);
    qsizetype searchFrom = 0;
    for (qsizetype turn = 0; turn < steps.size(); ++turn) {
        const QByteArray heading = headingLine(turnHeading(steps[turn]));
        // The search starts after the previous heading found, so headings match only in order; a
        // missing heading leaves searchFrom where it was.
        const qsizetype found = fileText.indexOf(heading, searchFrom);
        if (found < 0)
            continue;
        headingAt[turn] = found;
        textAt[turn] = found + heading.size();
        searchFrom = textAt[turn];
    }
    QList<QByteArray> outputs(steps.size());
    qsizetype nextHeading = fileText.size();
    // Walking backward, each found turn's text runs up to the next found heading, or to the end of
    // the file. Example: headings at 0 and 50, each 20 bytes long, give turn 0 bytes 20 to 50 and
    // turn 1 from 70 to the end. A turn whose heading was never found stays empty.
    for (qsizetype turn = steps.size() - 1; turn >= 0; --turn) {
        if (textAt[turn] < 0)
            continue;
        outputs[turn] = fileText.mid(textAt[turn], nextHeading - textAt[turn]);
        nextHeading = headingAt[turn];
    }
    return outputs;
}

void captureOutput(QProcess& process, OutputCapture& capture) {
    // Merged channels make standard error arrive through readyReadStandardOutput as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [&process, &capture] { capture.append(process.readAllStandardOutput()); });
}

void drainOutput(QProcess& process, OutputCapture& capture) {
    // Takes whatever is still buffered once the process has finished.
    capture.append(process.readAllStandardOutput());
}

} // namespace tav::match
