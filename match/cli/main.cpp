// tavmatch: plays many games between player programs without the window, under the board's
// own referee, and keeps every game; splits a run over many machines and merges the parts.
// This file only reads the command line.
#include "report/report_command.h"
#include "run_options.h"
#include "runner/match_command.h"
#include "runner/merge_command.h"
#include "runner/plan_command.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Appended to the run command's description in runGames, so only the default command's --help
// prints it; the other commands' help shows only their own description.
const char* const examples = R"(
Commands:
  tavmatch [run] OPTIONS --out DIR   play a run (the default command)
  tavmatch plan OPTIONS --out DIR    lay the run out in DIR/plan.json, to play it in shards
  tavmatch run --plan FILE --shard K/N [--out DIR]   play shard K of N of a plan
  tavmatch merge DIR...              the standings of a plan's shards, checked
  tavmatch stats DIR                 the standings of a run folder
  (tavmatch COMMAND --help tells more.)

Examples:
  Two players, 20 games (10 colour-swapped pairs) at 2 s a side:
    tavmatch --player new=./build/autoplayer --player old=./old/autoplayer \
             --games 20 --time 2 --out /tmp/match
  Round robin of three players from 4 random openings of 6 plies each:
    tavmatch --player a=./a --player b=./b --player c=./c --openings 4:6 --seed 7 \
             --games 8 --out /tmp/rr
  Stop early once the test is decided:
    tavmatch --player new=./new --player old=./old --games 1000 --sprt 0,5,0.05,0.05 \
             --out /tmp/sprt
  The same command again resumes a stopped run. The standings of a run folder:
    tavmatch stats /tmp/match
    tavmatch stats /tmp/match --json
  A contest between programs nobody has checked, each in a folder of its own:
    tavmatch --sandbox --player ann=/contest/ann/player --player bob=/contest/bob/player \
             --games 10 --time 5 --out /contest/run
  The results page (standings, crosstable, Elo chart, games, replays) in one HTML file:
    tavmatch report /tmp/match -o match.html
  The same match on four machines sharing /shared, then the standings of all:
    tavmatch plan --player new=/shared/new --player old=/shared/old --games 1000 \
             --out /shared/m
    tavmatch run --plan /shared/m/plan.json --shard 1/4     (and 2/4, 3/4, 4/4)
    tavmatch merge /shared/m

Each game runs in DIR/games/<index>/ with its own matrix.txt (under --sandbox in
DIR/games/<index>/work/, the only place a player may write); its record is game.json there.
Players get no arguments; the environment variable TAV_SEED holds the game's seed.
Exit status: 0 done, 1 the runner's own files failed, 2 bad option, player, map, plan or run
folder, or --sandbox where players cannot be sandboxed (nothing written), 3 (merge) planned
games missing, 128 + signal when stopped by
SIGINT (130) or SIGTERM (143).)";

// Prints the problem, then a pointer to --help, and yields the bad-usage exit status. It is used
// for problems found after parsing, such as a Problem thrown while the option values are read.
// Parse errors go through parse() without the pointer.
int badUsage(const QString& message) {
    std::fprintf(stderr, "tavmatch: %s\n(tavmatch --help shows the options)\n",
                 qPrintable(message));
    return tav::runner::exitBadUsage;
}

// Parses `arguments`; false, with the problem said, when they cannot be parsed.
bool parse(QCommandLineParser& parser, const QStringList& arguments) {
    // parse() is used rather than process() so that a bad option returns here instead of ending
    // the program. The caller then picks the exit status.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "tavmatch: %s\n", qPrintable(parser.errorText()));
        return false;
    }
    // showHelp prints the help and exits the process with status 0, so a requested --help never
    // reaches the command.
    if (parser.isSet("help"))
        parser.showHelp(0);
    return true;
}

// The parser treats the first argument as the program name, and the command word stays in the list
// as the first positional. "tavmatch stats /tmp/match --json" gives the positionals ["stats",
// "/tmp/match"], so exactly one DIR means a size of 2.
int runStats(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Prints the standings of the finished games in a run folder.");
    parser.addHelpOption();
    parser.addOption({"json", "Print them as JSON."});
    parser.addPositionalArgument("stats", "The command.");
    parser.addPositionalArgument("DIR", "The run folder (--out of the run).");
    if (!parse(parser, arguments))
        return tav::runner::exitBadUsage;
    // Unlike the other commands, this prints its own message without the --help pointer.
    if (parser.positionalArguments().size() != 2) {
        std::fprintf(stderr, "tavmatch: stats DIR [--json] is wanted\n");
        return tav::runner::exitBadUsage;
    }
    return tav::runner::printStats(parser.positionalArguments()[1], parser.isSet("json"));
}

// When -o is absent, the page goes into the run folder. "tavmatch report /tmp/match" writes
// /tmp/match/report.html.
int runReport(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes the results page of a run folder: one HTML file that needs no network.");
    parser.addHelpOption();
    parser.addOption({{"o", "output"}, "The page to write (default: DIR/report.html).", "FILE"});
    parser.addPositionalArgument("report", "The command.");
    parser.addPositionalArgument("DIR", "The run folder (--out of the run).");
    if (!parse(parser, arguments))
        return tav::runner::exitBadUsage;
    if (parser.positionalArguments().size() != 2)
        return badUsage("report DIR [-o FILE] is wanted");
    const QString dir = parser.positionalArguments()[1];
    return tav::report::writeReport(dir, parser.isSet("output") ? parser.value("output")
                                                                : dir + "/report.html");
}

// Every positional after the command word is a folder, so "merge a b" merges a and b. With no
// folder, a Problem is thrown and becomes a bad-usage exit.
int runMerge(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prints the standings of every planned game from the folders the shards wrote into, as "
        "tavmatch stats does, after checking that they ran the same plan and programs and that "
        "no game is there twice with different records. Names each missing game with its shard "
        "and the command that plays it.\nExit status: 0 every game is in (or the SPRT has "
        "decided), 3 games are missing, 2 the folders do not fit together.");
    parser.addHelpOption();
    parser.addOptions({
        {"json", "Print the standings and the missing games as JSON."},
        {"sprt", "Two players: say whether the SPRT may stop (normalized Elo).",
         "elo0,elo1,alpha,beta"},
        {"shards", "Name missing games by shard of N (default: as the shards ran).", "N"},
        {"force", "Count games played with other programs than the planned ones."},
    });
    parser.addPositionalArgument("merge", "The command.");
    parser.addPositionalArgument("DIR...", "Folders holding plan.json and records of its games.");
    if (!parse(parser, arguments))
        return tav::runner::exitBadUsage;
    tav::runner::MergeOptions options;
    try {
        options.dirs = parser.positionalArguments().mid(1);
        if (options.dirs.isEmpty())
            throw Problem{"merge DIR... is wanted: the folders the shards wrote into"};
        // --shards is read only when given. Otherwise options.shards keeps its default, which the
        // description says means naming missing games by the shards as they ran.
        if (parser.isSet("shards"))
            options.shards = toInt(parser.value("shards"), "shards", 1);
    } catch (const Problem& problem) {
        return badUsage(problem.message);
    }
    // This program's own path is passed on, so the command printed for each missing game can name
    // the executable running now.
    options.tavmatch = QCoreApplication::applicationFilePath();
    options.json = parser.isSet("json");
    options.sprt = parser.value("sprt");
    options.force = parser.isSet("force");
    return tav::runner::mergeRuns(options);
}

// A plan takes the same options as a run, plus --commands. The run options are registered without
// the command word, so the argument list handed to the parser must lose it as well.
int runPlan(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lays out a run without playing it: DIR/plan.json holds every game with its players, "
        "sides, start position and seed, and the SHA-256 of each player program, so that "
        "tavmatch run --plan plays any part of it on any machine. Prints the number of games. "
        "The same options as a run, without --sprt (use it on merge) and --force.");
    parser.addHelpOption();
    addRunOptions(parser);
    parser.addOption({"commands",
                      "Print the commands of N shards, one a line, for GNU parallel; they take "
                      "--concurrency (default 1) and --delay from here.",
                      "N"});
    parser.addPositionalArgument("plan", "The command.");
    // Parsed without the command's name, which the run's options do not expect.
    QStringList withoutCommand = arguments;
    // Index 0 is the program name, so this drops "plan". "tavmatch plan --games 8" is parsed as
    // "tavmatch --games 8".
    withoutCommand.removeAt(1);
    if (!parse(parser, withoutCommand))
        return tav::runner::exitBadUsage;
    tav::runner::MatchOptions options;
    int commandShards = 0;
    QStringList shardOptions;
    try {
        options = readRunOptions(parser);
        // --sprt and --force are among the run options that addRunOptions registers, but a plan
        // refuses them. --sprt belongs on merge instead.
        for (const char* option : {"sprt", "force"})
            if (parser.isSet(option))
                throw Problem{QString("--%1 is not part of a plan").arg(option)};
        if (parser.isSet("commands"))
            commandShards = toInt(parser.value("commands"), "commands", 1);
        // The printed shard commands get --concurrency only as the user set it, and 1 otherwise.
        // --delay is added only when it is above zero, so "--delay 0" is never printed.
        shardOptions = {"--concurrency",
                        parser.isSet("concurrency") ? QString::number(options.concurrency) : "1"};
        if (options.delayMs > 0)
            shardOptions += QStringList{"--delay", QString::number(options.delayMs)};
    } catch (const Problem& problem) {
        return badUsage(problem.message);
    }
    // Unlike withoutCommand, this copy keeps the "plan" word and drops only the program path, so
    // the plan records the command as it was typed.
    options.commandLine = arguments.mid(1);
    return tav::runner::writePlan(options, QCoreApplication::applicationVersion(),
                                  QCoreApplication::applicationFilePath(), commandShards,
                                  shardOptions);
}

// "tavmatch run …" arrives here with "run" already removed by main, so both spellings parse alike.
// --plan takes precedence over a fresh run, and --shard without --plan is refused.
int runGames(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QString("Plays games between player programs without the window, under the board's "
                "referee, and keeps every game.\nTwo players: a match; more: a round robin.\n") +
        examples);
    parser.addHelpOption();
    parser.addVersionOption();
    addRunOptions(parser);
    parser.addOptions({
        {"plan", "Play the games of this plan.json (from tavmatch plan) instead.", "FILE"},
        {"shard", "With --plan: only shard K of N (K from 1 to N); default 1/1.", "K/N"},
    });
    if (!parse(parser, arguments))
        return tav::runner::exitBadUsage;
    // showVersion prints the name and version set in main and exits with status 0.
    if (parser.isSet("version"))
        parser.showVersion();
    try {
        // With --plan, the run's options come from the plan file through readShardRunOptions, and
        // the match options below are never read.
        if (parser.isSet("plan"))
            return tav::runner::runShard(readShardRunOptions(parser));
        if (parser.isSet("shard"))
            throw Problem{"--shard needs --plan: the plan says which games make the shards"};
        tav::runner::MatchOptions options = readRunOptions(parser);
        // The program path is dropped from what is recorded. Because main has already removed
        // "run", "tavmatch run X" and "tavmatch X" record the same command line.
        options.commandLine = arguments.mid(1);
        return tav::runner::runMatch(options, QCoreApplication::applicationVersion());
    } catch (const Problem& problem) {
        return badUsage(problem.message);
    }
}

} // namespace

// Dispatch is by the first argument only. Options before a command word are therefore read as a
// default run: "tavmatch --json stats DIR" is not the stats command.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("tavmatch");
    QCoreApplication::setApplicationVersion(TAVMATCH_VERSION);
    QStringList arguments = QCoreApplication::arguments();
    // value(1) is an empty string when no arguments were given. That falls through to runGames,
    // whose option checks then report what is missing.
    const QString command = arguments.value(1);
    if (command == "stats")
        return runStats(arguments);
    if (command == "report")
        return runReport(arguments);
    if (command == "merge")
        return runMerge(arguments);
    if (command == "plan")
        return runPlan(arguments);
    // "run" is the only command word taken out here. The other commands keep theirs and declare it
    // as their first positional, while the run parser declares no positional.
    if (command == "run")
        arguments.removeAt(1);
    return runGames(arguments);
}
