/*
 * Reads the game.json of every numbered game folder in each run folder in turn. Batches of at most
 * 4096 folders are read in parallel, by helper threads and the calling thread together. Each
 * record that is present is then handed to the callback on the calling thread, in listing order,
 * before the next batch begins.
 */
#include "runner/record_scan.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tav::runner {

namespace {

// This bounds how many records are held at once, whatever the number of games.
constexpr int batchSize = 4096;

// False when the game has no record yet.
bool read(FoundRecord& found) {
    QFile file(found.path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return false;
        found.error = file.errorString();
        return true;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        found.error = "not a JSON object: " + parseError.errorString();
        return true;
    }
    QJsonObject json = document.object();
    // The bulky fields are dropped before conversion, so each batch holds only summary data.
    json.remove("positions");
    json.remove("log");
    found.record = tav::match::gameRecordFromJson(json, &found.error);
    return true;
}

} // namespace

void scanRecords(const QStringList& folders, const std::function<void(FoundRecord&)>& take) {
    // At least one; the calling thread does its share, so threads - 1 helpers are started.
    const int threads = std::max(1, QThread::idealThreadCount());
    for (int folder = 0; folder < folders.size(); ++folder) {
        const QDir games(folders[folder] + "/games");
        const QStringList names =
            games.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (qsizetype start = 0; start < names.size(); start += batchSize) {
            std::vector<FoundRecord> batch;
            std::vector<char> present;
            for (qsizetype i = start; i < names.size() && i < start + batchSize; ++i) {
                bool numbered = false;
                // Folders whose names are not numbers are skipped and never read.
                const int index = names[i].toInt(&numbered);
                if (!numbered)
                    continue;
                FoundRecord& found = batch.emplace_back();
                found.folder = folder;
                found.index = index;
                found.path = games.filePath(names[i]) + "/game.json";
            }
            // These are bytes rather than std::vector<bool>, whose packed bits would make
            // concurrent writes to different elements race.
            present.assign(batch.size(), 0);
            // Each thread takes the next unclaimed index from the shared counter, so every entry
            // is read exactly once.
            std::atomic<size_t> next{0};
            const auto work = [&] {
                for (size_t i; (i = next++) < batch.size();)
                    present[i] = read(batch[i]);
            };
            std::vector<std::thread> helpers;
            for (int helper = 1; helper < threads; ++helper)
                helpers.emplace_back(work);
            work();
            for (std::thread& helper : helpers)
                helper.join();
            // The callback runs only after all helpers have joined, on the calling thread, so it
            // needs no locking.
            for (size_t i = 0; i < batch.size(); ++i)
                if (present[i])
                    take(batch[i]);
        }
    }
}

} // namespace tav::runner
