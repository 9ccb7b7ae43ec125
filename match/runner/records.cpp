#include "runner/records.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace tav::runner {

QString gameFolder(const QString& dir, int index) {
    return QString("%1/games/%2").arg(dir).arg(index);
}

std::map<int, tav::match::GameRecord> loadFinishedGames(const QString& dir, QStringList* problems) {
    std::map<int, tav::match::GameRecord> games;
    const QDir gamesDir(dir + "/games");
    for (const QString& name : gamesDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = gamesDir.filePath(name) + "/game.json";
        if (!QFile::exists(path))
            continue;
        QString error;
        std::optional<tav::match::GameRecord> record;
        if (const std::optional<QJsonObject> json = tav::match::readJsonFile(path, &error))
            record = tav::match::gameRecordFromJson(*json, &error);
        if (!record || QString::number(record->index) != name) {
            if (problems)
                problems->append(QString("%1: %2").arg(path, record ? "index differs" : error));
            continue;
        }
        games[record->index] = *record;
    }
    return games;
}

QStringList runPlayers(const QString& dir, const std::map<int, tav::match::GameRecord>& finished) {
    QStringList players;
    if (const std::optional<QJsonObject> run = tav::match::readJsonFile(dir + "/run.json"))
        for (const QJsonValue& player : (*run)["players"].toArray())
            players.append(player.toObject()["name"].toString());
    for (const auto& [index, record] : finished)
        for (const QString& name : {record.playerA, record.playerB})
            if (!players.contains(name))
                players.append(name);
    return players;
}

bool prepareGameFolder(const QString& dir, int index, QString* error) {
    QDir folder(gameFolder(dir, index));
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
    for (const auto& [index, line] : waiting)
        writeLine(line);
    waiting.clear();
    file.close();
}

void GamesLog::writeLine(const QByteArray& line) {
    file.write(line + '\n');
    file.flush();
}

} // namespace tav::runner
