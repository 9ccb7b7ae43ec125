#pragma once

#include "core/game_record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tav::runner {

// A finished game's record as found in a run folder.
struct FoundRecord {
    int folder = 0; // into the folders scanned
    int index = 0;  // the number of its game folder
    QString path;
    // Without the positions and the log, which no table needs; empty when unreadable.
    std::optional<tav::match::GameRecord> record;
    QString error; // why it is unreadable
};

// Reads every DIR/games/<index>/game.json of `folders` on all cores, and hands each to `take`
// on the calling thread, folder by folder. Reads a batch at a time, so that memory holds one
// batch of records however many games the runs have. Game folders without game.json (games
// that have not ended) are passed over.
void scanRecords(const QStringList& folders, const std::function<void(FoundRecord&)>& take);

} // namespace tav::runner
