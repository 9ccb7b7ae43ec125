/*
 * Keeps the run folder's per-game files. It locates and empties game folders, saves each record
 * atomically, and loads finished records back with a check that each lies in its own folder. It
 * also decides whether a record is the plan's game at that index. GamesLog holds summary lines
 * until every earlier game in its order has arrived, so games.jsonl follows the plan order
 * although games finish in any order.
 */
#include "runner/records.h"

#include <QJsonArray>

#include <QDir>
#include <QJsonDocument>

namespace tav::runner {

QString gameFolder(const QString& dir, int index) {
    return QString("%1/games/%2").arg(dir).arg(index);
}

namespace {

// The record in DIR/games/<name>/game.json; false with nothing said when the game has none,
// false with a problem said when it cannot be read or is not the game of that folder.
bool readFinishedGame(const QString& dir, const QString& name, tav::match::GameRecord* record,
                      QStringList* problems) {
    const QString path = QString("%1/games/%2/game.json").arg(dir, name);
    if (!QFile::exists(path))
        return false;
    QString error;
    std::optional<tav::match::GameRecord> read;
    if (const std::optional<QJsonObject> json = tav::match::readJsonFile(path, &error))
        read = tav::match::gameRecordFromJson(*json, &error);
    // The folder name must be exactly the number of the record's index. A record with index 12 in
    // folder "7", or a folder named "007", is refused, so one game is never counted twice.
    if (!read || QString::number(read->index) != name) {
        if (problems)
            problems->append(QString("%1: %2").arg(path, read ? "index differs" : error));
        return false;
    }
    *record = std::move(*read);
    return true;
}

} // namespace

std::map<int, tav::match::GameRecord> loadFinishedGames(const QString& dir, QStringList* problems) {
    std::map<int, tav::match::GameRecord> games;
    const QDir gamesDir(dir + "/games");
    tav::match::GameRecord record;
    for (const QString& name : gamesDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (readFinishedGame(dir, name, &record, problems))
            games[record.index] = record;
    return games;
}

std::map<int, tav::match::GameRecord>
loadFinishedGames(const QString& dir, const QList<int>& indices, QStringList* problems) {
    std::map<int, tav::match::GameRecord> games;
    tav::match::GameRecord record;
    for (const int index : indices)
        if (readFinishedGame(dir, QString::number(index), &record, problems))
            games[record.index] = record;
    return games;
}

bool belongsToPlan(const tav::match::GameRecord& record, const Plan& plan) {
    // Indices outside the plan are refused before plan.games is accessed.
    if (record.index < 0 || record.index >= plan.games.size())
        return false;
    const PlannedGame& game = plan.games[record.index];
    // The start is compared by name, because the record stores the start position's name rather
    // than its index.
    return record.pair == game.pair && record.playerA == game.playerA &&
           record.playerB == game.playerB && record.seed == game.seed &&
           record.gameType == plan.options.gameType && record.start == plan.starts[game.start].name;
}

bool prepareGameFolder(const QString& dir, int index, QString* error) {
    QDir folder(gameFolder(dir, index));
    // Whatever an earlier try left is removed first, then the folder is created again empty.
    if ((folder.exists() && !folder.removeRecursively()) || !folder.mkpath(".")) {
        *error = QString("cannot make an empty folder %1").arg(folder.path());
        return false;
    }
    return true;
}

bool saveGameRecord(const QString& dir, const tav::match::GameRecord& record, QString* error) {
    return tav::match::writeJsonFileAtomically(gameFolder(dir, record.index) + "/game.json",
                                               tav::match::gameRecordToJson(record), error);
}

GamesLog::GamesLog(const QString& path, QList<int> order) : file(path), order(std::move(order)) {}

bool GamesLog::open(QString* error) {
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    *error = QString("cannot write %1: %2").arg(file.fileName(), file.errorString());
    return false;
}

// Lines are written as soon as they are next in order. For example, with order [3, 5, 8], adding 5
// waits; adding 3 then writes 3 and 5 and leaves next at 2.
void GamesLog::add(const tav::match::GameRecord& record) {
    waiting[record.index] =
        QJsonDocument(tav::match::gameRecordToJson(record, false)).toJson(QJsonDocument::Compact);
    while (next < order.size()) {
        const auto found = waiting.find(order[next]);
        if (found == waiting.end())
            break;
        writeLine(found->second);
        waiting.erase(found);
        ++next;
    }
}

void GamesLog::close() {
    // Waiting lines are written in index order, because the map sorts by key. The gaps left by
    // games never added stay missing.
    for (const auto& [index, line] : waiting)
        writeLine(line);
    waiting.clear();
    file.close();
}

void GamesLog::writeLine(const QByteArray& line) {
    file.write(line + '\n');
    // Flushing after each line keeps the finished summaries on disk if the process is then killed.
    file.flush();
}

QStringList runPlayers(const QString& dir, const std::map<int, tav::match::GameRecord>& finished) {
    QStringList players;
    // run.json is tried first and plan.json only when it cannot be read. Players found only in
    // records come after the named ones, without duplicates.
    std::optional<QJsonObject> run = tav::match::readJsonFile(dir + "/run.json");
    if (!run)
        run = tav::match::readJsonFile(dir + "/plan.json");
    if (run)
        for (const QJsonValue& player : (*run)["players"].toArray())
            players.append(player.toObject()["name"].toString());
    for (const auto& [index, record] : finished)
        for (const QString& name : {record.playerA, record.playerB})
            if (!players.contains(name))
                players.append(name);
    return players;
}

} // namespace tav::runner
