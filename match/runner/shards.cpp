/*
 * Divides a plan's games among machines by colour-swapped pair, builds the shell command and file
 * names each shard uses, and keeps a JSON record of every start of a shard. parseShard and
 * shardText convert between a Shard and its "K/N" text, and shardCommand puts that text into a
 * command line whose words each pass through shellWord. recordShardStart appends to the same
 * shard-K-of-N.json that loadShardRecords later reads back from the folder. Both sides use
 * formatName, so another JSON file that matches the name pattern is reported instead of being
 * taken as a record.
 */
#include "runner/shards.h"

#include "core/game_record.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>

namespace tav::runner {

namespace {

// Written into every record and checked on load; a file without this exact value is reported as
// not a shard record.
const char* const formatName = "tav-shard-1";

// Shard 3 of 8 gives "3-of-8". Both the log path and the record path embed it, so shard 3 of 8 and
// shard 3 of 4 get different files in the same folder.
QString shardFileStem(const Shard& shard) {
    return QString("%1-of-%2").arg(shard.number).arg(shard.count);
}

// A word made only of letters, digits and the listed punctuation passes unchanged. Any other word,
// an empty one included, is wrapped in single quotes, with each inner quote written as '\''
// (close, escaped quote, reopen), because a POSIX shell takes everything inside single quotes
// literally.
QString shellWord(const QString& word) {
    static const QRegularExpression plain("^[A-Za-z0-9_./:=,+@%-]+$");
    if (plain.match(word).hasMatch())
        return word;
    return "'" + QString(word).replace("'", "'\\''") + "'";
}

} // namespace

// At most nine digits each keeps toInt within int range. "3/8" gives {3, 8}, while "0/8", "9/8", "
// 3/8" and "3/8/1" give nothing. The count needs no separate check, since number >= 1 and number
// <= count imply count >= 1.
std::optional<Shard> parseShard(const QString& text) {
    static const QRegularExpression form("^([0-9]{1,9})/([0-9]{1,9})$");
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const Shard shard{match.captured(1).toInt(), match.captured(2).toInt()};
    if (shard.number < 1 || shard.number > shard.count)
        return std::nullopt;
    return shard;
}

QString shardText(const Shard& shard) {
    return QString("%1/%2").arg(shard.number).arg(shard.count);
}

// Pair p goes to shard p mod count + 1, so with 3 shards, pairs 0, 1, 2 and 3 go to shards 1, 2, 3
// and 1. Both games of a pair carry the same pair number and so land in the same shard. count must
// be positive.
int shardOfGame(const PlannedGame& game, int count) {
    return game.pair % count + 1;
}

QList<int> gamesOfShard(const Plan& plan, const Shard& shard) {
    QList<int> games;
    for (const PlannedGame& game : plan.games)
        if (shardOfGame(game, shard.count) == shard.number)
            games.append(game.index);
    return games;
}

// The fixed words come first, so the caller's options follow "--shard K/N". Each word, the
// tavmatch path included, is quoted on its own before the words are joined with single spaces.
QString shardCommand(const QString& tavmatch, const QString& planPath, const Shard& shard,
                     const QStringList& options) {
    QStringList words{tavmatch, "run", "--plan", planPath, "--shard", shardText(shard)};
    words += options;
    for (QString& word : words)
        word = shellWord(word);
    return words.join(' ');
}

QString shardLogPath(const QString& dir, const Shard& shard) {
    return QString("%1/games-shard-%2.jsonl").arg(dir, shardFileStem(shard));
}

QString shardRecordPath(const QString& dir, const Shard& shard) {
    return QString("%1/shard-%2.json").arg(dir, shardFileStem(shard));
}

// The runs of an existing record are kept only when its planHash equals this one. A record that
// cannot be read, or one from another plan, is replaced by a record holding just this start. The
// result is whatever writeJsonFileAtomically returns for the whole object.
bool recordShardStart(const QString& dir, const Shard& shard, const QString& planHash,
                      const QList<ProgramCheck>& programs, bool forced, QString* error) {
    const QString path = shardRecordPath(dir, shard);
    QJsonArray runs;
    // An empty result from readJsonFile is not an error here; it just means no earlier runs are
    // carried over.
    if (const std::optional<QJsonObject> earlier = tav::match::readJsonFile(path))
        if ((*earlier)["planHash"] == planHash)
            runs = (*earlier)["runs"].toArray();
    QJsonArray players;
    for (const ProgramCheck& program : programs)
        players.append(QJsonObject{{"name", program.name}, {"sha256", program.currentSha256}});
    runs.append(QJsonObject{
        {"host", QSysInfo::machineHostName()},
        {"started", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {"forced", forced},
        {"players", players},
    });
    return tav::match::writeJsonFileAtomically(path,
                                               QJsonObject{{"format", formatName},
                                                           {"shard", shard.number},
                                                           {"shards", shard.count},
                                                           {"planHash", planHash},
                                                           {"runs", runs}},
                                               error);
}

// Lists the files that match shard-*-of-*.json, sorted by name, so shard-10 comes before shard-2.
// problems must not be null. A file that cannot be read, or whose format differs, adds one line to
// problems and is skipped. The shard fields are taken as stored, without checking them against the
// file name.
QList<ShardRecord> loadShardRecords(const QString& dir, QStringList* problems) {
    QList<ShardRecord> records;
    const QDir folder(dir);
    for (const QString& name : folder.entryList({"shard-*-of-*.json"}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        QString error;
        const std::optional<QJsonObject> json = tav::match::readJsonFile(path, &error);
        if (!json || (*json)["format"] != formatName) {
            // The line is the path plus a note when the format is wrong, or the reader's own error
            // text when reading failed.
            problems->append(json ? path + " is not a shard record" : error);
            continue;
        }
        const Shard shard{(*json)["shard"].toInt(), (*json)["shards"].toInt()};
        records.append({path, shard, (*json)["planHash"].toString(), (*json)["runs"].toArray()});
    }
    return records;
}

} // namespace tav::runner
