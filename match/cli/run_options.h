#pragma once

#include "runner/match_options.h"
#include "runner/plan_command.h"

#include <QCommandLineParser>
#include <QString>

// The options of tavmatch's commands and what they mean as a run, checked for form.

// Thrown for a command line that makes no sense; the message says which option and why.
struct Problem {
    QString message;
};

// The options of a run; tavmatch plan takes them too.
void addRunOptions(QCommandLineParser& parser);

// A run from the command line (--player and the rest).
tav::runner::MatchOptions readRunOptions(const QCommandLineParser& parser);

// A run of a planned shard (--plan, --shard); the options the plan fixes are refused.
tav::runner::ShardRunOptions readShardRunOptions(const QCommandLineParser& parser);

// A whole number of at least `least` given to --`option`.
int toInt(const QString& text, const QString& option, int least);
