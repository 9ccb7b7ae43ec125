#include "runner/record_scan.h"

#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace tav::runner {

namespace {

constexpr int batchSize = 4096;

// The bytes of a file, with plain system calls: Qt's file classes ask for the file's status
// two or three times more, which a hundred thousand small files feel. Empty when there is no
// such file; `error` set when it cannot be read.
std::optional<QByteArray> fileContents(const QString& path, QString* error) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        *error = qt_error_string(errno);
        return QByteArray();
    }
    QByteArray bytes;
    char buffer[16384];
    ssize_t count;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, count);
    if (count < 0)
        *error = qt_error_string(errno);
    ::close(descriptor);
    return bytes;
}

// False when the game has no record yet.
bool readRecord(FoundRecord& found) {
    const std::optional<QByteArray> bytes = fileContents(found.path, &found.error);
    if (!bytes)
        return false;
    if (!found.error.isEmpty())
        return true;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (!document.isObject()) {
        found.error = "not a JSON object: " + parseError.errorString();
        return true;
    }
    QJsonObject json = document.object();
    json.remove("positions");
    json.remove("log");
    found.record = tav::match::gameRecordFromJson(json, &found.error);
    return true;
}

// The names in a folder, without asking each one's status; empty when there is no folder.
QStringList namesIn(const QString& path) {
    QStringList names;
    DIR* const folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return names;
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.')
            names.append(QFile::decodeName(entry->d_name));
    ::closedir(folder);
    return names;
}

} // namespace

void scanRecords(const QStringList& folders, const std::function<void(FoundRecord&)>& take) {
    const int threads = std::max(1, QThread::idealThreadCount());
    for (int folder = 0; folder < folders.size(); ++folder) {
        const QString games = folders[folder] + "/games";
        const QStringList names = namesIn(games);
        for (qsizetype start = 0; start < names.size(); start += batchSize) {
            std::vector<FoundRecord> batch;
            std::vector<char> present;
            for (qsizetype i = start; i < names.size() && i < start + batchSize; ++i) {
                bool numbered = false;
                const int index = names[i].toInt(&numbered);
                if (!numbered)
                    continue;
                FoundRecord& found = batch.emplace_back();
                found.folder = folder;
                found.index = index;
                found.path = QString("%1/%2/game.json").arg(games, names[i]);
            }
            present.assign(batch.size(), 0);
            std::atomic<size_t> next{0};
            const auto work = [&] {
                for (size_t i; (i = next++) < batch.size();)
                    present[i] = readRecord(batch[i]);
            };
            std::vector<std::thread> helpers;
            for (int helper = 1; helper < threads; ++helper)
                helpers.emplace_back(work);
            work();
            for (std::thread& helper : helpers)
                helper.join();
            for (size_t i = 0; i < batch.size(); ++i)
                if (present[i])
                    take(batch[i]);
        }
    }
}

} // namespace tav::runner
