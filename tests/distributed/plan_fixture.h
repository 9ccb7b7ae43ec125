#pragma once

#include "runner_process.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The arguments of `tavmatch plan` for a match of two seeded players (the same games on any
// machine, at no cost but their start) from two openings of game type 3, into `out`.
QStringList seededPlan(const QString& out, const QString& seed = "7");

// What two runs of one plan must agree on, from `stats --json` or `merge --json`: the games,
// the standings and the pairs, without the largest misreports, which are wall times.
QJsonObject resultsWithoutTimes(const QByteArray& json);

// The results of the plan at `planPath` played whole, on this machine, into `out`.
QJsonObject oneMachineResults(const QString& planPath, const QString& out);

// The processes whose command line, environment or working folder mention `path`, this test
// process aside: what a run or a cluster in `path` left behind.
QList<qint64> processesMentioning(const QString& path);
