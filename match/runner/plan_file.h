#pragma once

#include "runner/plan.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tav::runner {

// plan.json: a run laid out by `tavmatch plan`, with everything a game needs, so that any
// machine plays any part of it from this file alone. The fields of run.json (run_file.h) with
// "format" "tav-plan-1" and "planHash" (see planHash).
QJsonObject planFileJson(const Plan& plan, const QString& version);

// What tells one run from another: the SHA-256 of the "plan" and "players" (names, paths and
// program hashes) of a plan.json or run.json. The command line and the version do not count.
QString planHash(const QJsonObject& planOrRun);

// Reads a plan.json and checks its format and its hash; empty, with `error` set, otherwise.
std::optional<QJsonObject> readPlanFile(const QString& path, QString* error);

// The plan a plan.json describes, its start positions read as the board reads them. Throws
// PlanError when the file does not describe exactly the plan it would be written from.
Plan planFromFile(const QJsonObject& planFile);

// A player program as planned and as it is now on this machine.
struct ProgramCheck {
    QString name;
    QString path;
    QString plannedSha256;
    QString currentSha256; // empty when the file cannot be read
    bool changed() const { return currentSha256 != plannedSha256; }
};
QList<ProgramCheck> checkPrograms(const QJsonObject& planFile);

} // namespace tav::runner
