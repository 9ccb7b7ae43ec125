/*
 * Lays out a whole match from options and a seed: it checks the player programs, reads the maps,
 * derives seeded openings from them, and assigns every game its players, start and seed.
 * makeStarts reads each map through readStart and plays its openings. It sets the clocks and
 * passes each start through its file text, so that the plan holds the same positions that a reader
 * of the written plan would get. makePlan then deals the games in side-swapped pairs over the
 * pairings, planToJson writes the plan out, and plannedRecord turns one planned game into an
 * unplayed record.
 */
#include "runner/plan.h"

#include "core/position_text.h"
#include "core/turn_rules.h"
#include "logic/confirm.h"
#include "logic/error.h"
#include "logic/position_reader.h"
#include "runner/openings.h"
#include "runner/seeds.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryFile>

namespace tav::runner {

using tav::logic::Position;

namespace {

// Reads a position file as the board does, with every question refused, and wants a side to
// move. The "what" names the file in the message.
Position readStart(const QString& path, int gameType, const QString& what) {
    // Drops any answerer an earlier caller left installed before the reader runs.
    tav::logic::setContinueAnswerer({});
    Position position;
    try {
        position = tav::logic::readPosition(path, gameType);
    } catch (const tav::logic::Error& error) {
        // The reader's Error becomes a PlanError that names the file and game type, for example
        // "the map x.txt cannot be read as a game type 2 position: …".
        throw PlanError{QString("%1 cannot be read as a game type %2 position: %3")
                            .arg(what)
                            .arg(gameType)
                            .arg(error.message)};
    }
    // A finished position is refused because no game could start from it.
    if (!tav::match::hasSideToMove(position.state))
        throw PlanError{QString("%1 is already decided: no side to move").arg(what)};
    return position;
}

void checkPlayers(const MatchOptions& options) {
    for (const PlayerEntry& player : options.players) {
        const QFileInfo program(player.path);
        if (!program.exists())
            throw PlanError{QString("player %1: no file at %2").arg(player.name, player.path)};
        // A directory or a file without execute permission gets its own message, which comes after
        // the missing-file check.
        if (!program.isFile() || !program.isExecutable())
            throw PlanError{
                QString("player %1: %2 is not an executable file").arg(player.name, player.path)};
    }
}

QList<StartPosition> makeStarts(const MatchOptions& options, quint64 seed) {
    QList<StartPosition> maps;
    // With no map given, the built-in resource of the game type is the only map, named "map N".
    // Any given maps replace it rather than join it.
    if (options.maps.isEmpty()) {
        const QString name = QString("map %1").arg(options.gameType);
        maps.append({name, readStart(QString(":/res/%1.txt").arg(options.gameType),
                                     options.gameType, "the built-in " + name)});
    }
    for (const QString& path : options.maps)
        maps.append({path, readStart(path, options.gameType, "the map " + path)});

    QList<StartPosition> starts;
    for (int map = 0; map < maps.size(); ++map) {
        // With zero openings each map is a start as it stands. Otherwise each map yields
        // `openings` starts, map by map: 2 maps with 3 openings give 6 starts.
        if (options.openings == 0) {
            starts.append(maps[map]);
            continue;
        }
        for (int opening = 0; opening < options.openings; ++opening) {
            // A fresh generator per opening, seeded from the plan seed and the map and opening
            // indices, makes each opening independent of the ones drawn before it.
            Generator generator(openingSeed(seed, map, opening));
            starts.append({QString("%1 opening %2").arg(maps[map].name).arg(opening + 1),
                           playOpening(maps[map].position, options.openingPlies, generator)});
        }
    }
    for (StartPosition& start : starts) {
        // Without a time setting the clocks keep whatever the map file gave.
        if (options.timeSeconds) {
            start.position.timeA = *options.timeSeconds;
            start.position.timeB = *options.timeSeconds;
        }
        // A game starts from the start's text, here as on any machine that reads the plan.
        start.position = positionFromText(tav::match::positionFileText(start.position),
                                          options.gameType, "the start position " + start.name);
    }
    return starts;
}

// Who meets whom; the first of each pairing has side A in the first game of every pair.
QList<QPair<QString, QString>> makePairings(const MatchOptions& options) {
    QList<QPair<QString, QString>> pairings;
    const QList<PlayerEntry>& players = options.players;
    // In a gauntlet only the named player meets each other player, once each, in player order.
    if (!options.gauntlet.isEmpty()) {
        for (const PlayerEntry& other : players)
            if (other.name != options.gauntlet)
                pairings.append({options.gauntlet, other.name});
        return pairings;
    }
    // Otherwise each unordered pair meets once: players 1, 2 and 3 give (1,2), (1,3) and (2,3).
    for (int first = 0; first < players.size(); ++first)
        for (int second = first + 1; second < players.size(); ++second)
            pairings.append({players[first].name, players[second].name});
    return pairings;
}

} // namespace

// readPosition reads from a path, so the text goes to a temporary file first. QTemporaryFile
// deletes the file when it goes out of scope.
Position positionFromText(const QByteArray& text, int gameType, const QString& what) {
    QTemporaryFile file;
    if (!file.open())
        throw PlanError{QString("cannot make a temporary file to read %1").arg(what)};
    file.write(text);
    // Closing flushes the text before the file is read again by name.
    file.close();
    return readStart(file.fileName(), gameType, what);
}

const PlayerEntry& Plan::player(const QString& name) const {
    for (const PlayerEntry& entry : options.players)
        if (entry.name == name)
            return entry;
    // An unknown name is a PlanError, like every other inconsistency in a plan.
    throw PlanError{"no player named " + name};
}

Plan makePlan(const MatchOptions& options, quint64 seed) {
    checkPlayers(options);
    Plan plan;
    plan.options = options;
    plan.seed = seed;
    plan.starts = makeStarts(options, seed);

    // Pairs are dealt round by round over the pairings, so that a stopped run is balanced.
    const QList<QPair<QString, QString>> pairings = makePairings(options);
    // Games come in pairs, so an odd count rounds up: 5 games per pairing give 3 pairs, which is 6
    // games.
    const int pairsPerPairing = (options.gamesPerPairing + 1) / 2;
    int index = 0;
    for (int round = 0; round < pairsPerPairing; ++round) {
        for (const QPair<QString, QString>& pairing : pairings) {
            // All pairings in a round share one start, and the starts cycle by round: with 2
            // starts, rounds 0, 1 and 2 use starts 0, 1 and 0. At least one map always exists, so
            // the modulus is never zero.
            const int start = round % plan.starts.size();
            // Each pairing adds two games, so `index` is even here. Example with pairings P and Q:
            // round 0 gives P games 0 and 1 (pair 0) and Q games 2 and 3 (pair 1); round 1 gives P
            // games 4 and 5 (pair 2).
            const int pair = index / 2;
            for (const bool swapped : {false, true}) {
                PlannedGame game;
                game.index = index;
                game.pair = pair;
                game.playerA = swapped ? pairing.second : pairing.first;
                game.playerB = swapped ? pairing.first : pairing.second;
                game.start = start;
                // Each game's seed is derived from the plan seed and the game index, not from the
                // games dealt before it.
                game.seed = gameSeed(seed, index);
                plan.games.append(game);
                ++index;
            }
        }
    }
    return plan;
}

QJsonObject planToJson(const Plan& plan) {
    const MatchOptions& options = plan.options;
    QJsonArray players;
    for (const PlayerEntry& player : options.players)
        players.append(QJsonObject{{"name", player.name}, {"path", player.path}});
    QJsonArray starts;
    for (const StartPosition& start : plan.starts)
        starts.append(QJsonObject{
            {"name", start.name},
            {"position", QString::fromLatin1(tav::match::positionFileText(start.position))}});
    QJsonArray games;
    for (const PlannedGame& game : plan.games)
        games.append(QJsonObject{{"index", game.index},
                                 {"pair", game.pair},
                                 {"playerA", game.playerA},
                                 {"playerB", game.playerB},
                                 {"start", game.start},
                                 {"seed", QString::number(game.seed)}});
    // Seeds are written as decimal strings because a JSON number, being a double, cannot hold
    // every 64-bit value exactly.
    QJsonObject json{
        {"seed", QString::number(plan.seed)},
        {"gameType", options.gameType},
        {"players", players},
        {"doubt", options.doubt == Doubt::Continue ? "continue" : "refuse"},
        {"clock", options.clock == Clock::Referee ? "referee" : "board"},
        {"marginMs", options.marginMs},
        {"starts", starts},
        {"games", games},
    };
    // Only when on, so that the plans of earlier runs without it still resume.
    if (options.sandbox)
        json["sandbox"] = QJsonObject{{"memoryMb", static_cast<double>(options.memoryMb)},
                                      {"maxProcesses", options.maxProcesses},
                                      {"maxFileMb", static_cast<double>(options.maxFileMb)}};
    return json;
}

// The start goes in by name rather than by its index into `starts`. Result fields not set here
// keep GameRecord's defaults until the game is played.
tav::match::GameRecord plannedRecord(const Plan& plan, const PlannedGame& game) {
    tav::match::GameRecord record;
    record.index = game.index;
    record.pair = game.pair;
    record.playerA = game.playerA;
    record.playerB = game.playerB;
    record.gameType = plan.options.gameType;
    record.start = plan.starts[game.start].name;
    record.seed = game.seed;
    return record;
}

} // namespace tav::runner
