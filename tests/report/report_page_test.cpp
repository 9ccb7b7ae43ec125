/*
 * Checks the results page that tavmatch report writes, in a headless browser driven through
 * WebDriver. initTestCase plays a small real run of three players, loads its six finished records
 * into games, writes the page and opens it. Each slot then reads the page's DOM through scripts
 * and clicks on it, comparing what it shows with the saved records and with tavmatch stats. Slots
 * run in declaration order on the one browser session, so each sees the page as the slot before
 * left it. gamesFilter puts its filters back to their empty-valued options, and the last two slots
 * write one-game runs of their own from a copy of the chatty-against-quiet record and open those
 * pages.
 */
#include "core/game_record.h"
#include "core/output_capture.h"
#include "runner/records.h"
#include "stats/display.h"
#include "web_driver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <set>

using tav::match::GameRecord;

namespace {

struct Finished {
    // Holds -1 when tavmatch crashed, so no expected exit code can match.
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

Finished runTavmatch(const QStringList& arguments) {
    QProcess process;
    process.start(TAVMATCH_PATH, arguments);
    // Waits up to two minutes, since the run in initTestCase plays six games.
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

void writeScript(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    // The owner-execute permission lets tavmatch start the script as a player.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The position's lines without their CR: the first, the two sides, then the board from a8.
QList<QByteArray> positionLines(const QByteArray& text) {
    // Trimming drops each CR and skips blank lines, so a position ending in CR LF gives exactly
    // its 11 lines.
    QList<QByteArray> lines;
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    return lines;
}

// What the window draws for a symbol in game type 1.
QString kindInTypeOne(char symbol) {
    // Any symbol outside the five listed is expected to be drawn as "none".
    switch (symbol) {
    case '-':
        return "empty";
    case '1':
    case '2':
        return "number";
    case 'A':
        return "checker-a";
    case 'B':
        return "checker-b";
    default:
        return "none";
    }
}

} // namespace

// The results page in a real headless Chromium: a small real run (two copies of the sample
// player, one of them printing a line each turn, and a player that never moves), its page
// opened from the file, then read and clicked as a person would.
class ReportPageTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the first slot; if it fails, no slot runs.
    void initTestCase();
    void cleanupTestCase();
    void standingsMatchStatsJson();
    void crosstableAddsUpToStandings();
    void gamesFilter_data();
    void gamesFilter();
    void replayShowsRecordedPositions();
    void hostileTextStaysText_data();
    void hostileTextStaysText();
    void floodedOutputIsCut_data();
    void floodedOutputIsCut();

private:
    void openPage(const QString& page);
    void openGame(int index);
    void checkShownStep(const GameRecord& record, int step);
    void chooseOption(const QString& select, const QString& text);
    const GameRecord& chattyAgainstQuiet() const;
    QString oneGameRun(const QString& name, const GameRecord& record,
                       const QByteArrayList& outputs);

    // Holds every file the test writes: the player scripts, the run, its page and the one-game
    // runs. It is removed together with the test object.
    QTemporaryDir work;
    QString runDir;
    // The run's finished records keyed by game index, so walking the map visits games in ascending
    // order.
    std::map<int, GameRecord> games;
    // Created in initTestCase and closed in cleanupTestCase.
    std::unique_ptr<WebDriver> browser;
};

void ReportPageTest::initTestCase() {
    QVERIFY(work.isValid());
    const QString players = work.filePath("players");
    QVERIFY(QDir().mkpath(players));
    // chatty.sh prints "chatty at " and the first line of matrix.txt without its CR, then replaces
    // itself with the real player. Its one output line a turn therefore names the position it was
    // given.
    writeScript(players + "/chatty.sh",
                QByteArray("#!/bin/sh\n"
                           "echo \"chatty at $(head -n 1 matrix.txt | tr -d '\\r')\"\n"
                           "exec '") +
                    AUTOPLAYER_PATH + "'\n");
    // stuck.sh prints one line and exits without touching matrix.txt, so it never makes a move.
    writeScript(players + "/stuck.sh", "#!/bin/sh\necho 'stuck: no move'\n");
    runDir = work.filePath("run");
    const Finished run = runTavmatch({"--player", "chatty=" + players + "/chatty.sh", "--player",
                                      "quiet=" AUTOPLAYER_PATH, "--player",
                                      "stuck=" + players + "/stuck.sh", "--games", "2", "--time",
                                      "2", "--seed", "7", "--concurrency", "2", "--out", runDir});
    QVERIFY2(run.exitCode == 0, run.errors.constData());
    games = tav::runner::loadFinishedGames(runDir);
    // Three players play two games for each pairing of them, six games in all.
    QCOMPARE(games.size(), size_t(6));

    const Finished report = runTavmatch({"report", runDir, "-o", work.filePath("run.html")});
    QVERIFY2(report.exitCode == 0, report.errors.constData());
    // A WebDriverError, whether from starting the browser or from openPage, fails initTestCase
    // with its message.
    try {
        browser = std::make_unique<WebDriver>(1280, 1400);
        openPage(work.filePath("run.html"));
    } catch (const WebDriverError& error) {
        QFAIL(qPrintable(error.message));
    }
}

void ReportPageTest::cleanupTestCase() {
    // Closes the browser while the folder it read from still exists.
    browser.reset();
}

void ReportPageTest::openPage(const QString& page) {
    browser->open(QUrl::fromLocalFile(page));
    // The page's script marks the body with data-ready "yes" once it has finished; anything else,
    // a missing mark included, means the page did not come up.
    const QJsonValue ready = browser->execute("return document.body.dataset.ready || null;");
    if (ready.toString() != "yes")
        throw WebDriverError{"the page's script did not finish: " + page};
}

// Clicks the game's row and waits until its replay is shown: the page unpacks it first.
void ReportPageTest::openGame(int index) {
    browser->click(QString("#games tbody tr[data-game=\"%1\"]").arg(index));
    // The script returns a Promise that checks every 10 ms until the replay's data-game, a string,
    // equals the index. It sets no time limit of its own.
    browser->execute(R"(
        const index = String(arguments[0]);
        return new Promise(resolve => {
          const check = () => document.getElementById('replay').dataset.game === index
              ? resolve(true) : setTimeout(check, 10);
          check();
        });)",
                     {index});
}

// Every standings row of the page must match tavmatch stats --json, rank for rank.
void ReportPageTest::standingsMatchStatsJson() {
    const Finished stats = runTavmatch({"stats", runDir, "--json"});
    QCOMPARE(stats.exitCode, 0);
    const QJsonArray expected = QJsonDocument::fromJson(stats.output)["standings"].toArray();
    QCOMPARE(expected.size(), 3);
    try {
        const QJsonArray shown = browser
                                     ->execute(R"(
            return Array.from(document.querySelectorAll('#standings tbody tr'), row => {
              const cells = {};
              for (const cell of row.querySelectorAll('td[data-field]'))
                cells[cell.dataset.field] = cell.textContent;
              return cells;
            });)")
                                     .toArray();
        QCOMPARE(shown.size(), expected.size());
        for (qsizetype rank = 0; rank < expected.size(); ++rank) {
            const QJsonObject want = expected[rank].toObject();
            const QJsonObject got = shown[rank].toObject();
            QCOMPARE(got["player"].toString(), want["player"].toString());
            // Counts must show as plain integers, points with one decimal, the score through
            // percentText and the rating as the stats' eloText string.
            for (const char* field : {"games", "wins", "draws", "losses", "ownScore"})
                QCOMPARE(got[field].toString(), QString::number(want[field].toInteger()));
            QCOMPARE(got["points"].toString(), QString::number(want["points"].toDouble(), 'f', 1));
            QCOMPARE(got["score"].toString(),
                     QString::fromStdString(tav::stats::percentText(want["score"].toDouble())));
            QCOMPARE(got["elo"].toString(), want["eloText"].toString());
        }
        // Everything the page shows came with the file: it asked the network for nothing.
        QCOMPARE(
            browser->execute("return performance.getEntriesByType('resource').length;").toInt(), 0);
    } catch (const WebDriverError& error) {
        QFAIL(qPrintable(error.message));
    }
}

// The crosstable script sums each row's cells other than the player's own. A cell's first text
// node holds wins, draws and losses joined by en dashes, or "·" where there was no meeting.
void ReportPageTest::crosstableAddsUpToStandings() {
    try {
        // Each row's meetings, added up, are that player's line of the standings.
        const QJsonArray rows = browser
                                    ->execute(R"(
            return Array.from(document.querySelectorAll('#crosstable tbody tr'), row => {
              const sums = [0, 0, 0];
              for (const cell of row.querySelectorAll('td.cell:not(.self)')) {
                const counts = cell.firstChild && cell.firstChild.nodeValue;
                if (counts && counts !== '·')
                  counts.split('–').forEach((count, at) => sums[at] += Number(count));
              }
              return sums;
            });)")
                                    .toArray();
        // These are the standings rows read as the same three numbers, so the compare pairs the
        // rows by their place on the page.
        const QJsonArray standings =
            browser
                ->execute("return Array.from(document.querySelectorAll('#standings tbody tr'), "
                          "row => ['wins', 'draws', 'losses'].map(field => Number("
                          "row.querySelector(`td[data-field=${field}]`).textContent)));")
                .toArray();
        QCOMPARE(rows, standings);
    } catch (const WebDriverError& error) {
        QFAIL(qPrintable(error.message));
    }
}

// The expected game lists are computed from the records themselves, so they hold whatever the run
// produced.
void ReportPageTest::gamesFilter_data() {
    QTest::addColumn<QString>("player");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QList<int>>("expected");
    const auto gamesWhere = [this](const std::function<bool(const GameRecord&)>& keep) {
        QList<int> indexes;
        for (const auto& [index, record] : games)
            if (keep(record))
                indexes.append(index);
        return indexes;
    };
    const auto winner = [](const GameRecord& record) {
        // A draw, or any result other than A or B, has no winner and gives an empty name.
        return record.result == "A" ? record.playerA : record.result == "B" ? record.playerB : "";
    };
    QString stuckReason;
    // Any game of stuck will do: the loop keeps the reason of the last one, and that reason must
    // be set.
    for (const auto& [index, record] : games)
        if (record.playerA == "stuck" || record.playerB == "stuck")
            stuckReason = record.reason;
    QVERIFY(!stuckReason.isEmpty());

    QTest::newRow("a player's games on both sides")
        << "stuck"
        << "Any result"
        << "Any reason" << gamesWhere([](const GameRecord& record) {
               return record.playerA == "stuck" || record.playerB == "stuck";
           });
    QTest::newRow("won by the player leaves out its draws and losses")
        << "chatty"
        << "Won by the player"
        << "Any reason"
        << gamesWhere([&](const GameRecord& record) { return winner(record) == "chatty"; });
    // Who won the games between the two real players depends on their clocks: the loser of
    // one of them, or the player that loses every game.
    const auto lostBy = [&](const QString& player) {
        return gamesWhere([&](const GameRecord& record) {
            return (record.playerA == player || record.playerB == player) &&
                   !winner(record).isEmpty() && winner(record) != player;
        });
    };
    // stuck stays the choice only if neither real player lost a game. Otherwise quiet wins out
    // over chatty, since it is checked last.
    QString loser = "stuck";
    for (const QString& player : {"chatty", "quiet"})
        if (!lostBy(player).isEmpty())
            loser = player;
    QTest::newRow("lost by the player leaves out its wins and draws")
        << loser << "Lost by the player"
        << "Any reason" << lostBy(loser);
    // The "Blue wins" option must select exactly the games whose result is B.
    QTest::newRow("a side's wins whoever played it")
        << "All players"
        << "Blue wins"
        << "Any reason"
        << gamesWhere([](const GameRecord& record) { return record.result == "B"; });
    QTest::newRow("a walkover's reason")
        << "All players"
        << "Any result" << stuckReason
        << gamesWhere([&](const GameRecord& record) { return record.reason == stuckReason; });
    // The "No walkover" option must select exactly the games that have no reason.
    QTest::newRow("games played out")
        << "All players"
        << "Any result"
        << "No walkover"
        << gamesWhere([](const GameRecord& record) { return record.reason.isEmpty(); });
}

// Picks an option of a filter by its text, with a click, as a person would.
void ReportPageTest::chooseOption(const QString& select, const QString& text) {
    // The option is found by its exact text and then clicked by its value, so a missing text fails
    // with a clear message instead of clicking nothing.
    const QJsonValue value = browser->execute(
        "const item = Array.from(document.querySelectorAll(arguments[0] + ' option'))"
        "  .find(item => item.textContent === arguments[1]);"
        "return item ? item.value : null;",
        {select, text});
    if (!value.isString())
        throw WebDriverError{QString("%1 has no option \"%2\"").arg(select, text)};
    browser->click(QString("%1 option[value=\"%2\"]").arg(select, value.toString()));
}

void ReportPageTest::gamesFilter() {
    QFETCH(QString, player);
    QFETCH(QString, result);
    QFETCH(QString, reason);
    QFETCH(QList<int>, expected);
    try {
        chooseOption("#filter-player", player);
        chooseOption("#filter-result", result);
        chooseOption("#filter-reason", reason);
        // The page's row order is not checked; the indexes are sorted to compare with the
        // ascending expected list.
        QList<int> shown;
        for (const QJsonValue& index :
             browser
                 ->execute("return Array.from(document.querySelectorAll('#games tbody "
                           "tr[data-game]'), row => Number(row.dataset.game));")
                 .toArray())
            shown.append(index.toInt());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, expected);
        // Each filter goes back to its empty-valued option before the next row or slot runs.
        for (const char* select : {"#filter-player", "#filter-result", "#filter-reason"})
            browser->click(QString("%1 option[value=\"\"]").arg(select));
    } catch (const WebDriverError& error) {
        QFAIL(qPrintable(error.message));
    }
}

// The board's 64 squares, the log's current row and the turn's output at `step` are the
// record's.
void ReportPageTest::checkShownStep(const GameRecord& record, int step) {
    // One script reads everything shown at once: the replay's step, each square's name, symbol and
    // kind, the current log rows, the turn's output and the result text.
    const QJsonObject shown = browser
                                  ->execute(R"(
        const squares = Array.from(document.querySelectorAll('#board g[data-square]'));
        const current = Array.from(document.querySelectorAll('#log li.current'));
        const output = document.querySelector('#turn pre');
        return {
          step: Number(document.getElementById('replay').dataset.step),
          names: squares.map(square => square.dataset.square),
          symbols: squares.map(square => square.dataset.symbol).join(''),
          kinds: squares.map(square => square.dataset.kind),
          current: current.map(row => Number(row.dataset.step)),
          currentText: current.length ? current[0].textContent : null,
          output: output ? output.textContent : null,
          resultShown: !document.getElementById('result-text').hidden,
          resultText: document.getElementById('result-text').textContent,
        };)")
                                  .toObject();
    QCOMPARE(shown["step"].toInt(), step);
    const QList<QByteArray> lines = positionLines(record.positions[step]);
    QCOMPARE(lines.size(), 11);
    QByteArray symbols;
    for (int row = 0; row < 8; ++row)
        symbols += lines[3 + row];
    QCOMPARE(shown["symbols"].toString(), QString::fromLatin1(symbols));
    const QJsonArray names = shown["names"].toArray();
    const QJsonArray kinds = shown["kinds"].toArray();
    for (int square = 0; square < 64; ++square) {
        const int x = square % 8, y = square / 8;
        // Squares run row by row from the top, so square 0 is a8, square 9 (x 1, y 1) is b7 and
        // square 63 is h1.
        QCOMPARE(names[square].toString(), QString(QChar('a' + x)) + QChar('8' - y));
        QCOMPARE(kinds[square].toString(), kindInTypeOne(symbols[square]));
    }
    // Exactly one log row is marked current, the one for this step, and it shows the record's log
    // text.
    QCOMPARE(shown["current"].toArray(), QJsonArray{step});
    QCOMPARE(shown["currentText"].toString(), record.log[step]);

    // The turn that made this position; only the chatty side prints, one line a turn.
    const char chattySide = record.playerA == "chatty" ? 'A' : 'B';
    // The position at step was made by turn step - 1, so the output must be chatty's echo of the
    // first line of the position before it. Step 0 and quiet's turns show no output.
    if (step > 0 && record.turns[step - 1].side == chattySide)
        QCOMPARE(shown["output"].toString(),
                 "chatty at " + QString::fromLatin1(positionLines(record.positions[step - 1])[0]) +
                     "\n");
    else
        QVERIFY(shown["output"].isNull());
    // The result text is shown only at the last position.
    const bool last = step == record.positions.size() - 1;
    QCOMPARE(shown["resultShown"].toBool(), last);
    if (last)
        QCOMPARE(shown["resultText"].toString(), record.resultText);
}

void ReportPageTest::replayShowsRecordedPositions() {
    // The game with the printing player on side A, whose turns start at odd steps.
    const GameRecord* chosen = nullptr;
    for (const auto& [index, record] : games)
        if (record.playerA == "chatty" && record.playerB == "quiet")
            chosen = &record;
    QVERIFY(chosen);
    QVERIFY2(chosen->positions.size() >= 6, "the game is too short to step through");
    const GameRecord& record = *chosen;
    try {
        openGame(record.index);
        // Forward twice, three arrow presses, one step back and End visit steps 2, 5, 4 and the
        // last, which mixes turns with and without output.
        checkShownStep(record, 0);
        browser->click("#replay-forward");
        browser->click("#replay-forward");
        checkShownStep(record, 2);
        browser->pressKey(WebDriverKey::ArrowRight);
        browser->pressKey(WebDriverKey::ArrowRight);
        browser->pressKey(WebDriverKey::ArrowRight);
        checkShownStep(record, 5);
        // A QCOMPARE inside checkShownStep returns only from that helper, so a failure there is
        // caught here, before the screenshot.
        if (QTest::currentTestFailed())
            return;

        // The picture for the README: the run's page with this game after a printed turn.
        QFile screenshot("report-screenshot.png");
        QVERIFY(screenshot.open(QIODevice::WriteOnly));
        const QByteArray png = browser->screenshotPng();
        // Every PNG starts with the byte 0x89 followed by "PNG".
        QVERIFY(png.startsWith("\x89PNG"));
        screenshot.write(png);
        qInfo("screenshot: %s", qPrintable(QFileInfo(screenshot).absoluteFilePath()));

        browser->pressKey(WebDriverKey::ArrowLeft);
        checkShownStep(record, 4);
        browser->pressKey(WebDriverKey::End);
        checkShownStep(record, static_cast<int>(record.positions.size()) - 1);
    } catch (const WebDriverError& error) {
        QFAIL(qPrintable(error.message));
    }
}

// Returns the first game with chatty as A and quiet as B. The reference points into games, which
// nothing changes after initTestCase, and qFatal stops the program if there is no such game.
const GameRecord& ReportPageTest::chattyAgainstQuiet() const {
    for (const auto& [index, record] : games)
        if (record.playerA == "chatty" && record.playerB == "quiet")
            return record;
    qFatal("the run has no game of chatty against quiet");
}

// A run folder of its own holding `record` as game 0, with `outputs[i]` printed in turn i.
QString ReportPageTest::oneGameRun(const QString& name, const GameRecord& record,
                                   const QByteArrayList& outputs) {
    // Each caller passes its own name, so one-game runs never share a folder.
    const QString dir = work.filePath(name);
    GameRecord game = record;
    game.index = 0;
    game.pair = 0;
    QString error;
    if (!QDir().mkpath(tav::runner::gameFolder(dir, 0)) ||
        !tav::runner::saveGameRecord(dir, game, &error)) {
        // qFail records the failure in the current slot and this function returns; callers check
        // currentTestFailed before using the empty folder name.
        QTest::qFail(qPrintable("cannot write the record: " + error), __FILE__, __LINE__);
        return {};
    }
    // One capture per side, writing A.output.txt and B.output.txt in game 0's folder.
    tav::match::OutputCapture outputA(tav::runner::gameFolder(dir, 0) + "/A.output.txt");
    tav::match::OutputCapture outputB(tav::runner::gameFolder(dir, 0) + "/B.output.txt");
    // Output i belongs to turn i and goes to the file of the side that made it, under the heading
    // for its step. outputs must not be longer than the record's turns.
    for (qsizetype turn = 0; turn < outputs.size(); ++turn) {
        tav::match::OutputCapture& output = game.turns[turn].side == 'A' ? outputA : outputB;
        output.beginTurn(tav::match::turnHeading(game.turns[turn].step));
        output.append(outputs[turn]);
    }
    // The page is written into the run folder itself, where callers open it.
    const Finished report = runTavmatch({"report", dir, "-o", dir + "/report.html"});
    if (report.exitCode != 0) {
        QTest::qFail(report.errors.constData(), __FILE__, __LINE__);
        return {};
    }
    return dir;
}

// Each row puts markup into one text the page shows; the "output" row makes it turn 0's output
// instead.
void ReportPageTest::hostileTextStaysText_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("a player's name that closes the script element")
        << "playerA"
        << "</script><img src=x onerror=alert(1)>";
    QTest::newRow("a player's name that opens a comment")
        << "playerB"
        << "<!--<script>window.injected=1</script>";
    QTest::newRow("a reason with an upper-case end tag")
        << "reason"
        << "</SCRIPT ><img src=x onerror=window.injected=1>";
    QTest::newRow("a start with markup") << "start"
                                         << "<svg onload=window.injected=1>";
    QTest::newRow("a turn's output that closes the script element")
        << "output"
        << "</script><script>window.injected=1</script>";
}

// A record of the run with one hostile text put in, alone in a run folder of its own.
void ReportPageTest::hostileTextStaysText() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    // A copy, so the record in games stays as the run left it.
    GameRecord record = chattyAgainstQuiet();
    if (field == "playerA")
        record.playerA = text;
    if (field == "playerB")
        record.playerB = text;
    if (field == "reason")
        record.reason = text;
    if (field == "start")
        record.start = text;
    // Turn 0 prints the hostile text for the "output" row and nothing for the others.
    const QString dir =
        oneGameRun("hostile-" + field, record, {field == "output" ? text.toUtf8() : QByteArray()});
    if (QTest::currentTestFailed())
        return;
    try {
        openPage(dir + "/report.html");
        openGame(0);
        // One step forward shows the position turn 0 made, with its output.
        browser->click("#replay-forward");
        const QJsonObject page = browser
                                     ->execute(R"(
            return {
              scripts: document.scripts.length,
              images: document.querySelectorAll('img').length,
              injected: window.injected === undefined ? null : String(window.injected),
              shown: document.body.innerText.includes(arguments[0]),
            };)",
                                               {text})
                                     .toObject();
        // The summary, the page's own script and the one chunk of replays; nothing got out.
        QCOMPARE(page["scripts"].toInt(), 3);
        // No image came in through the text and no injected script set window.injected, while the
        // text itself must appear as plain text.
        QCOMPARE(page["images"].toInt(), 0);
        QVERIFY(page["injected"].isNull());
        QVERIFY2(page["shown"].toBool(), "the text is not shown as it is");
    } catch (const WebDriverError& error) {
        QFAIL(qPrintable(error.message));
    }
}

void ReportPageTest::floodedOutputIsCut_data() {
    QTest::addColumn<QList<int>>("printed"); // bytes printed in each turn
    QTest::addColumn<int>("step");           // the position whose turn is looked at
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("note");
    // One turn prints 10240 bytes, and the position it made, step 1, shows 4096 of them. The
    // second row prints nine turns of 5000 bytes and looks at step 9, made by the ninth turn.
    QTest::newRow("a turn shows its first 4 KiB and names the file")
        << QList<int>{10240} << 1 << 4096
        << "The first 4,096 of 10,240 bytes; the whole output is in";
    // Eight turns of 4 KiB fill the 32 KiB a game keeps.
    QTest::newRow("past a game's 32 KiB a turn shows none, and says so")
        << QList<int>(9, 5000) << 9 << 0
        << "5,000 bytes of output, past the 32,768 bytes of a game";
}

// A program that floods its output: the page keeps a part of it, and says where the rest is.
void ReportPageTest::floodedOutputIsCut() {
    QFETCH(QList<int>, printed);
    QFETCH(int, step);
    QFETCH(int, shown);
    QFETCH(QString, note);
    // The record's own turns, as many as printed, each with the start position after it: the
    // page shows what the record holds.
    GameRecord record = chattyAgainstQuiet();
    // Only the record's first turn, position and log entry are kept, and the loop adds one of each
    // per printed turn. Nine printed turns give 9 turns and 10 positions, all of them the start
    // position.
    record.turns = record.turns.mid(0, 1);
    record.positions = {record.positions[0]};
    record.log = QStringList{record.log[0]};
    QByteArrayList outputs;
    for (qsizetype turn = 0; turn < printed.size(); ++turn) {
        tav::match::TurnRecord made = record.turns[0];
        // Turns alternate from A with steps counting from 1. For turn 0 the copy is dropped, and
        // the record's own first turn stays.
        made.side = turn % 2 ? 'B' : 'A';
        made.step = static_cast<int>(turn) + 1;
        if (turn > 0)
            record.turns.append(made);
        record.positions.append(record.positions[0]);
        record.log.append(QString("move %1").arg(turn + 1));
        outputs.append(QByteArray(printed[turn], 'x'));
    }
    // The data tag, with its spaces made dashes, names the folder, so the two rows write to
    // separate folders.
    const QString dir = oneGameRun(
        QString("flood-%1").arg(QTest::currentDataTag()).replace(' ', '-'), record, outputs);
    if (QTest::currentTestFailed())
        return;
    try {
        openPage(dir + "/report.html");
        openGame(0);
        // Clicking a step's log entry opens that position directly.
        browser->click(QString("#log li[data-step=\"%1\"]").arg(step));
        const QJsonObject turn = browser
                                     ->execute(R"(
            const output = document.querySelector('#turn pre');
            const note = document.querySelector('#turn p.note');
            return { step: Number(document.getElementById('replay').dataset.step),
                     shown: output ? output.textContent.length : 0,
                     note: note ? note.textContent : '' };)")
                                     .toObject();
        QCOMPARE(turn["step"].toInt(), step);
        QCOMPARE(turn["shown"].toInt(), shown);
        // The note must begin with the row's text and end with the path of the file holding the
        // whole output.
        QVERIFY2(turn["note"].toString().startsWith(note), qPrintable(turn["note"].toString()));
        // An odd step was made by an even turn of side A, and an even step by side B, so step 1
        // and step 9 both name A.output.txt.
        QVERIFY(turn["note"].toString().endsWith(tav::runner::gameFolder(dir, 0) + "/" +
                                                 (step % 2 ? "A" : "B") + ".output.txt"));
    } catch (const WebDriverError& error) {
        QFAIL(qPrintable(error.message));
    }
}

// Generates main() with a non-GUI application object; the moc include supplies the meta-object
// code.
QTEST_GUILESS_MAIN(ReportPageTest)
#include "report_page_test.moc"
