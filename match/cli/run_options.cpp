/*
 * Declares the run options on a QCommandLineParser and reads a parsed command line back as one of
 * two results: a MatchOptions for a run of named player programs, or a ShardRunOptions for a run
 * of a planned shard. addRunOptions must be applied before the parser processes the arguments,
 * because both readers ask for options by name and take the declared defaults from the parser.
 * Each check throws Problem with a message naming the option and the text given. The first check
 * that fails ends the reading.
 */
#include "run_options.h"

#include <QFileInfo>
#include <QThread>

#include <cmath>

using tav::runner::MatchOptions;

namespace {

// What the plan holds; a run of a plan takes none of them from the command line.
const char* const plannedOptions[] = {"player",   "gauntlet", "type",   "map",       "time",
                                      "seed",     "games",    "doubt",  "clock",     "margin",
                                      "openings", "sandbox",  "memory", "max-procs", "max-file"};

// Shared by both readers. An explicit --concurrency must be at least 1; without it the core count
// is used, raised to 1 should it report less.
int concurrencyOf(const QCommandLineParser& parser) {
    return parser.isSet("concurrency") ? toInt(parser.value("concurrency"), "concurrency", 1)
                                       : std::max(1, QThread::idealThreadCount());
}

} // namespace

// An option declared with a fourth element, its default, returns that default from value() when
// absent, while isSet() stays false. The --margin, sandbox-limit and planned-option checks look
// only at isSet, so the defaults never trip them.
void addRunOptions(QCommandLineParser& parser) {
    parser.addOptions({
        {"player", "A player program, repeated: NAME=PATH.", "NAME=PATH"},
        {"gauntlet", "Only NAME against each of the others.", "NAME"},
        {"type", "Game type 1, 2 or 3 (default 1).", "1|2|3", "1"},
        {"map", "Start from this position file instead of the built-in map; repeated.", "FILE"},
        {"time", "Both sides' remaining time in every start position.", "SECONDS"},
        {"openings", "N openings per map, each PLIES random quiet moves.", "N:PLIES"},
        {"seed", "The run's seed (default: chosen at random and printed).", "S"},
        {"games", "Games per pairing, rounded up to whole pairs (default 2).", "N", "2"},
        {"concurrency", "Games at a time (default: the number of cores).", "N"},
        {"out", "The run folder: games, records, run.json.", "DIR"},
        {"doubt", "Answer to every doubtful check: refuse (default) or continue.",
         "refuse|continue", "refuse"},
        {"delay", "Pause between turns (default 0).", "MS", "0"},
        {"clock", "Whose clock counts: board (default, the file's times) or referee.",
         "board|referee", "board"},
        {"margin", "With --clock referee: grace before a kill.", "MS", "0"},
        {"sprt", "Two players: stop once the SPRT decides (normalized Elo).",
         "elo0,elo1,alpha,beta"},
        {"force", "Resume although a player program has changed."},
        {"sandbox", "Contest mode: run every player sandboxed (needs bubblewrap)."},
        {"memory", "With --sandbox: memory of a player's sandbox (default 1024).", "MB", "1024"},
        {"max-procs", "With --sandbox: processes and threads of a player (default 64).", "N", "64"},
        {"max-file", "With --sandbox: largest file a player may write (default 64).", "MB", "64"},
    });
}

// Text that is not a decimal integer, or does not fit an int, clears toInt's ok flag. For example,
// "0" given to --games, whose least is 1, throws "--games 0: a whole number of at least 1 is
// wanted".
int toInt(const QString& text, const QString& option, int least) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least)
        throw Problem{QString("--%1 %2: a whole number of at least %3 is wanted")
                          .arg(option, text)
                          .arg(least)};
    return value;
}

MatchOptions readRunOptions(const QCommandLineParser& parser) {
    MatchOptions options;
    for (const QString& entry : parser.values("player")) {
        // The split is at the first '=', so the path may itself hold '='. "a=bin/x" gives the name
        // a and bin/x made absolute against the current directory.
        const int equals = entry.indexOf('=');
        // An index of -1 means there is no '=', 0 means an empty name, and the last index means an
        // empty path.
        if (equals <= 0 || equals == entry.size() - 1)
            throw Problem{QString("--player %1: NAME=PATH is wanted").arg(entry)};
        const QString name = entry.left(equals);
        // Names must be unique, since the gauntlet check below finds a player by name.
        for (const tav::runner::PlayerEntry& earlier : options.players)
            if (earlier.name == name)
                throw Problem{QString("--player %1: the name %2 is taken").arg(entry, name)};
        options.players.append({name, QFileInfo(entry.mid(equals + 1)).absoluteFilePath()});
    }
    if (options.players.size() < 2)
        throw Problem{"at least two --player NAME=PATH are wanted"};
    if (parser.isSet("gauntlet")) {
        options.gauntlet = parser.value("gauntlet");
        bool known = false;
        for (const tav::runner::PlayerEntry& player : options.players)
            known = known || player.name == options.gauntlet;
        if (!known)
            throw Problem{QString("--gauntlet %1: no player of that name").arg(options.gauntlet)};
    }
    // toInt already refuses anything below 1, so together with the check that follows the type
    // ends up as 1, 2 or 3.
    options.gameType = toInt(parser.value("type"), "type", 1);
    if (options.gameType > 3)
        throw Problem{QString("--type %1: 1, 2 or 3 is wanted").arg(parser.value("type"))};
    for (const QString& map : parser.values("map"))
        options.maps.append(QFileInfo(map).absoluteFilePath());
    if (parser.isSet("time")) {
        bool ok = false;
        const double seconds = parser.value("time").toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e6)
            throw Problem{QString("--time %1: a number of seconds above 0 is wanted")
                              .arg(parser.value("time"))};
        options.timeSeconds = seconds;
    }
    if (parser.isSet("openings")) {
        // "4:8" gives 4 openings of 8 random plies each. Both parts must be at least 1, and an
        // error from either part names --openings.
        const QStringList parts = parser.value("openings").split(':');
        if (parts.size() != 2)
            throw Problem{
                QString("--openings %1: N:PLIES is wanted").arg(parser.value("openings"))};
        options.openings = toInt(parts[0], "openings", 1);
        options.openingPlies = toInt(parts[1], "openings", 1);
    }
    // Without --seed the seed stays at the value MatchOptions starts with. Any value from 0 to
    // 2^64-1 is accepted.
    if (parser.isSet("seed")) {
        bool ok = false;
        options.seed = parser.value("seed").toULongLong(&ok);
        if (!ok)
            throw Problem{QString("--seed %1: a whole number from 0 to 2^64-1 is wanted")
                              .arg(parser.value("seed"))};
    }
    options.gamesPerPairing = toInt(parser.value("games"), "games", 1);
    options.concurrency = concurrencyOf(parser);
    options.outDir = parser.value("out");
    if (options.outDir.isEmpty())
        throw Problem{"--out DIR is wanted: the folder for the games and their records"};
    const QString doubt = parser.value("doubt");
    if (doubt != "refuse" && doubt != "continue")
        throw Problem{QString("--doubt %1: refuse or continue is wanted").arg(doubt)};
    options.doubt = doubt == "continue" ? tav::runner::Doubt::Continue : tav::runner::Doubt::Refuse;
    options.delayMs = toInt(parser.value("delay"), "delay", 0);
    const QString clock = parser.value("clock");
    if (clock != "board" && clock != "referee")
        throw Problem{QString("--clock %1: board or referee is wanted").arg(clock)};
    options.clock = clock == "referee" ? tav::runner::Clock::Referee : tav::runner::Clock::Board;
    // The margin is always read, so a malformed value fails even with the board clock. Only an
    // explicit --margin is refused without --clock referee, so the default 0 passes.
    options.marginMs = toInt(parser.value("margin"), "margin", 0);
    if (parser.isSet("margin") && options.clock != tav::runner::Clock::Referee)
        throw Problem{"--margin needs --clock referee: the board's clock has no grace"};
    options.sprt = parser.value("sprt");
    options.sandbox = parser.isSet("sandbox");
    // The sandbox limits are read and range-checked whether or not --sandbox is set. They are then
    // refused only when given explicitly without it.
    options.memoryMb = toInt(parser.value("memory"), "memory", 16);
    options.maxProcesses = toInt(parser.value("max-procs"), "max-procs", 1);
    options.maxFileMb = toInt(parser.value("max-file"), "max-file", 1);
    for (const char* limit : {"memory", "max-procs", "max-file"})
        if (parser.isSet(limit) && !options.sandbox)
            throw Problem{
                QString("--%1 needs --sandbox: only sandboxed players are limited").arg(limit)};
    options.force = parser.isSet("force");
    // Only the first unexpected positional argument is named in the message.
    if (!parser.positionalArguments().isEmpty())
        throw Problem{QString("unexpected argument %1").arg(parser.positionalArguments()[0])};
    return options;
}

tav::runner::ShardRunOptions readShardRunOptions(const QCommandLineParser& parser) {
    // isSet ignores declared defaults, so only options actually typed on the command line are
    // refused here.
    for (const char* option : plannedOptions)
        if (parser.isSet(option))
            throw Problem{QString("--%1 comes from the plan: a run of a plan takes no such "
                                  "option")
                              .arg(option)};
    if (!parser.positionalArguments().isEmpty())
        throw Problem{QString("unexpected argument %1").arg(parser.positionalArguments()[0])};
    tav::runner::ShardRunOptions options;
    options.planPath = parser.value("plan");
    // Without --shard, options.shard keeps its default. An empty result from parseShard is
    // reported with the K/N form the message asks for.
    if (parser.isSet("shard")) {
        const std::optional<tav::runner::Shard> shard =
            tav::runner::parseShard(parser.value("shard"));
        if (!shard)
            throw Problem{
                QString("--shard %1: K/N with K from 1 to N is wanted").arg(parser.value("shard"))};
        options.shard = *shard;
    }
    options.outDir = parser.value("out");
    options.concurrency = concurrencyOf(parser);
    // --delay, --sprt, --force and --concurrency are not in plannedOptions, so a shard run may
    // still set them.
    options.delayMs = toInt(parser.value("delay"), "delay", 0);
    options.sprt = parser.value("sprt");
    options.force = parser.isSet("force");
    return options;
}
