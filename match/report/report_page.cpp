#include "report/report_page.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>

// The template lives in a static library, whose resources register only when asked for.
static void initReportResources() {
    Q_INIT_RESOURCE(report);
}

namespace tav::report {

namespace {

QByteArray resource(const QString& name) {
    initReportResources();
    QFile file(":/report/" + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the report template %s is not compiled in", qPrintable(name));
    return file.readAll();
}

// The page allows only its own script, by hash: should a text ever get out of its element, it
// still could not run, and nothing may be fetched from anywhere.
QByteArray contentPolicy(const QByteArray& script) {
    const QByteArray hash = QCryptographicHash::hash(script, QCryptographicHash::Sha256).toBase64();
    return "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" + hash + "'";
}

// The template's text around its placeholders, each expected once and in this order. Filled
// by joining, never by replacing, so no inserted text is ever taken for a placeholder.
QByteArrayList piecesBetween(const QByteArray& html, const QByteArrayList& placeholders) {
    QByteArrayList pieces;
    qsizetype from = 0;
    for (const QByteArray& placeholder : placeholders) {
        const qsizetype at = html.indexOf(placeholder, from);
        if (at < 0)
            qFatal("the report template has no %s", placeholder.constData());
        pieces.append(html.mid(from, at - from));
        from = at + placeholder.size();
    }
    pieces.append(html.mid(from));
    return pieces;
}

} // namespace

QByteArray embeddedJson(const QJsonObject& json) {
    return QJsonDocument(json).toJson(QJsonDocument::Compact).replace("<", "\\u003c");
}

ReportPage::ReportPage(const QJsonObject& summary) {
    QJsonObject packed = summary;
    packed["replaysPerChunk"] = replaysPerChunk;
    const QByteArray script = resource("report.js");
    const QByteArrayList pieces = piecesBetween(
        resource("report.html"), {"@POLICY@", "@STYLE@", "@SUMMARY@", "@SCRIPT@", "@REPLAYS@"});
    page = pieces[0] + contentPolicy(script) + pieces[1] + resource("report.css") + pieces[2] +
           embeddedJson(packed) + pieces[3] + script + pieces[4];
    tail = pieces[5];
}

void ReportPage::addReplay(const QJsonObject& replay) {
    unpacked +=
        (unpackedCount == 0 ? "" : ",") + QJsonDocument(replay).toJson(QJsonDocument::Compact);
    if (++unpackedCount == replaysPerChunk)
        packReplays();
}

void ReportPage::packReplays() {
    if (unpackedCount == 0)
        return;
    // qCompress puts the length in 4 bytes before the zlib stream; the browser wants the stream.
    const QByteArray deflated = qCompress("[" + unpacked + "]", 6).mid(4);
    page += "<script type=\"application/octet-stream\" id=\"replays-" +
            QByteArray::number(chunks++) + "\">" + deflated.toBase64() + "</script>\n";
    unpacked.clear();
    unpackedCount = 0;
}

QByteArray ReportPage::finish() {
    packReplays();
    return page + tail;
}

} // namespace tav::report
