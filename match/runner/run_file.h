#pragma once

#include "runner/plan.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tav::runner {

// run.json: what a run folder holds, so that the same command resumes it and nothing else
// does. Fields: "format" ("tav-run-1"), "version" (of tavmatch), "commandLine" (the arguments),
// "seed" (decimal string), "players" (name, path, "sha256" of the program file), "plan" (as
// planToJson writes it).
QJsonObject runJson(const Plan& plan, const QString& version);

// The SHA-256 of a file's bytes in hex; empty when it cannot be read.
QString fileSha256(const QString& path);

// The plan of a run in `dir`, and its seed: --seed when given, else the one of the run
// already there (so that a command without --seed resumes it), else a random one; `seedNote`
// says which when not given. Throws PlanError when no run can be made, or when `dir` holds a
// run.json without a seed.
struct RunPlan {
    Plan plan;
    QString seedNote;
};
RunPlan planRun(const MatchOptions& options, const QString& dir);

// Whether the run about to start may continue the one recorded as `earlier`: the same plan
// and, unless `force`, the same player programs. Empty when it may; else what differs.
std::optional<QString> resumeRefusal(const QJsonObject& earlier, const QJsonObject& fresh,
                                     bool force);

} // namespace tav::runner
