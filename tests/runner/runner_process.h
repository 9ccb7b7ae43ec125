#pragma once

#include "core/game_record.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// tavmatch as the tests run it: a real process, its output and exit status kept.
struct RunnerRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

RunnerRun
runTavmatch(const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The record of game `index` in run folder `dir`, when it was written.
std::optional<tav::match::GameRecord> gameRecord(const QString& dir, int index);

// The processes this test process has adopted or started and not reaped. The test makes
// itself the subreaper of whatever its children leave, so anything a player left behind
// shows up here.
QList<qint64> childProcesses();
void adoptLeftovers();
