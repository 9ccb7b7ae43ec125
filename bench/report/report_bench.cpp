// How fast the results page of a large run comes up in headless Chromium. Writes a synthetic
// run folder (10,000 games unless told otherwise), builds its page with `tavmatch report`'s own
// code, then opens it several times, each in a fresh browser, and prints the medians of: first
// contentful paint, the page's script done (standings, chart and games list drawn), the load
// event, and opening one game's replay. Not a test: the figures depend on the machine.
//
//   build/bench/report/report_bench [--games N] [--runs R] [--keep DIR]
//
// With --keep, a DIR that already holds a run is used as it is (writing 10,000 games takes a
// while), so a real run folder can be measured too.
#include "report/report_command.h"
#include "synthetic_run.h"
#include "web_driver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString listed(const std::vector<double>& values, int decimals = 0) {
    QStringList texts;
    for (double value : values)
        texts.append(QString::number(value, 'f', decimals));
    return texts.join(' ');
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Speed of the results page with many games.");
    parser.addHelpOption();
    parser.addOptions(
        {{"games", "Games in the synthetic run (default 10000).", "N", "10000"},
         {"runs", "Page loads, each in a fresh browser (default 5).", "R", "5"},
         {"keep", "Keep the run and its page in DIR; a run already there is used.", "DIR"}});
    parser.process(application);
    const int games = std::max(1, parser.value("games").toInt());
    const int runs = std::max(1, parser.value("runs").toInt());

    QTemporaryDir temporary;
    const QString dir = parser.isSet("keep") ? parser.value("keep") : temporary.path() + "/run";
    QElapsedTimer clock;
    clock.start();
    if (QFileInfo::exists(dir + "/games")) {
        std::printf("Using the run already in %s\n", qPrintable(dir));
    } else {
        writeSyntheticRun(dir, games, 20240611);
        std::printf("Synthetic run of %d games written in %.1f s: %s\n", games,
                    clock.elapsed() / 1000.0, qPrintable(dir));
    }
    const QString page = dir + "/report.html";
    clock.restart();
    if (tav::report::writeReport(dir, page) != 0)
        return 1;
    std::printf("Page built in %.1f s: %.1f MB\n", clock.elapsed() / 1000.0,
                QFileInfo(page).size() / 1e6);

    std::vector<double> paints, ready, loads, replays;
    try {
        for (int run = 0; run < runs; ++run) {
            WebDriver browser(1280, 1000);
            browser.open(QUrl::fromLocalFile(page)); // returns after the load event
            const QJsonObject times = browser
                                          .execute(R"(
                const paint = performance.getEntriesByName('first-contentful-paint')[0];
                const ready = performance.getEntriesByName('report-ready')[0];
                const navigation = performance.getEntriesByType('navigation')[0];
                // The first page's last game, which the page has not unpacked yet.
                const rows = document.querySelectorAll('#games tbody tr[data-game]');
                const row = rows[rows.length - 1];
                const panel = document.getElementById('replay');
                const before = performance.now();
                row.click();
                return new Promise(resolve => {
                  const check = () => panel.dataset.game === row.dataset.game
                    ? resolve({ paint: paint ? paint.startTime : -1,
                                ready: ready ? ready.startTime : -1,
                                load: navigation.loadEventEnd,
                                replay: performance.now() - before })
                    : setTimeout(check, 1);
                  check();
                });)")
                                          .toObject();
            paints.push_back(times["paint"].toDouble());
            ready.push_back(times["ready"].toDouble());
            loads.push_back(times["load"].toDouble());
            replays.push_back(times["replay"].toDouble());
        }
    } catch (const WebDriverError& error) {
        std::fprintf(stderr, "report_bench: %s\n", qPrintable(error.message));
        return 1;
    }
    std::printf("Over %d loads, median (each load in ms):\n", runs);
    std::printf("  first contentful paint  %6.0f ms  (%s)\n", median(paints),
                qPrintable(listed(paints)));
    std::printf("  page's script done      %6.0f ms  (%s)\n", median(ready),
                qPrintable(listed(ready)));
    std::printf("  load event              %6.0f ms  (%s)\n", median(loads),
                qPrintable(listed(loads)));
    std::printf("  opening a replay        %6.1f ms  (%s)\n", median(replays),
                qPrintable(listed(replays, 1)));
    return 0;
}
