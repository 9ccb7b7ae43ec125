#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace tav::report {

// JSON text that is safe inside an HTML script element: every "<" is written as \u003c, so
// no text of a record (a player's name, its output) can close the element or open a comment.
// JSON allows "<" only inside strings, where the escape reads back the same.
QByteArray embeddedJson(const QJsonObject& json);

// The results page: one self-contained HTML file. The summary goes first, as JSON that the
// page's script reads at once. The replays follow, packed: the replays of each run of
// `replaysPerChunk` games (in the summary's order) as one JSON array, deflated (zlib) and in
// base64, in a script element "replays-<chunk>" of its own. The page unpacks a chunk only when
// one of its games is opened. Packed, 10,000 games make a page a third the size, which the
// browser reads that much sooner; and base64 holds no "<" at all.
class ReportPage {
public:
    static constexpr int replaysPerChunk = 50;

    explicit ReportPage(const QJsonObject& summary);
    // In the order of the summary's games.
    void addReplay(const QJsonObject& replay);
    QByteArray finish();

private:
    void packReplays();

    QByteArray page;
    QByteArray tail;
    QByteArray unpacked; // the replays of the chunk being filled, as a JSON array's items
    int unpackedCount = 0;
    int chunks = 0;
};

} // namespace tav::report
