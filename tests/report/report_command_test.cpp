/*
 * Runs the built tavmatch report command against a scratch folder and checks its exit code, its
 * error text and the page it writes. The folder holds a plain file, an empty folder and a run of
 * two saved game records plus a third game whose game.json is cut short. Each row names which of
 * these to report and where to write the page. A failure must exit non-zero and leave no page
 * behind. A readable run must give an HTML page whose embedded JSON summary lists games 0 and 1
 * only.
 */
#include "core/game_record.h"
#include "runner/records.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A finished game as the runner would record it, from the first built-in map.
tav::match::GameRecord drawnGame(int index) {
    // Pairs number from 0 with two games each, so games 0 and 1 share pair 0.
    tav::match::GameRecord record;
    record.index = index;
    record.pair = index / 2;
    record.playerA = "first";
    record.playerB = "second";
    record.start = "map 1";
    record.result = "draw";
    record.resultText = "Draw game!";
    record.log = QStringList{"0. ... start"};
    // The single recorded position is the first map's text, with its CR LF line ends.
    record.positions = {"A 1 U\r\n0 30.0\r\n0 30.0\r\nBBBB--11\r\n22---AAA\r\n22------\r\n"
                        "--------\r\n--------\r\n------22\r\nBBB---22\r\n11--AAAA\r\n"};
    return record;
}

void makeFile(const QString& path, const QByteArray& text) {
    // qFatal ends the whole test program, since a missing fixture file would make every row
    // meaningless.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// `tavmatch report` on folders that are not a readable run, and on a page that cannot be
// written: each says what is wrong, and only a readable run gives a page.
class ReportCommandTest : public QObject {
    Q_OBJECT

private slots:
    // The rows expect exit code 2 for a folder that is no run, 1 for a page that cannot be
    // written, and 0 for a run with one unreadable record; the message column must appear in
    // standard error.
    void badRunOrPage_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("a missing folder is refused") << "missing"
                                                     << "page.html" << 2 << "there is no folder";
        QTest::newRow("a file in place of the folder is refused")
            << "a-file"
            << "page.html" << 2 << "is not a folder";
        QTest::newRow("a folder without a run is refused")
            << "empty"
            << "page.html" << 2 << "holds no run.json and no finished games";
        QTest::newRow("a page that cannot be written fails on its own")
            << "run"
            << "no-such-folder/page.html" << 1 << "cannot write";
        QTest::newRow("an unreadable record is left out and said, the rest shown")
            << "run"
            << "page.html" << 0 << "left out";
    }

    void badRunOrPage() {
        QFETCH(QString, folder);
        QFETCH(QString, page);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        makeFile(work.filePath("a-file"), "not a run");
        QVERIFY(QDir(work.path()).mkdir("empty"));
        const QString run = work.filePath("run");
        QString error;
        // Games 0 and 1 are saved the way the runner saves them, each in its own game folder.
        for (int index : {0, 1}) {
            QVERIFY(QDir().mkpath(tav::runner::gameFolder(run, index)));
            QVERIFY(tav::runner::saveGameRecord(run, drawnGame(index), &error));
        }
        QVERIFY(QDir().mkpath(tav::runner::gameFolder(run, 2)));
        // Game 2's game.json lacks its closing brace, so it cannot be parsed and must be left out
        // of the page.
        makeFile(tav::runner::gameFolder(run, 2) + "/game.json", "{\"format\": \"tav-game-1\"");

        QProcess tavmatch;
        tavmatch.start(TAVMATCH_PATH, {"report", work.filePath(folder), "-o", work.filePath(page)});
        QVERIFY(tavmatch.waitForFinished(60000));
        const QString errors = QString::fromUtf8(tavmatch.readAllStandardError());
        QCOMPARE(tavmatch.exitCode(), exitCode);
        QVERIFY2(errors.contains(message), qPrintable(errors));
        // A page may exist only when the command succeeded.
        QCOMPARE(QFile::exists(work.filePath(page)), exitCode == 0);
        if (exitCode != 0)
            return;
        QFile written(work.filePath(page));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray html = written.readAll();
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        const QByteArray start = "<script type=\"application/json\" id=\"summary\">";
        // The summary JSON is the text between the summary script's start tag and the next
        // "</script>".
        const qsizetype from = html.indexOf(start) + start.size();
        const QJsonObject summary =
            QJsonDocument::fromJson(html.mid(from, html.indexOf("</script>", from) - from))
                .object();
        QJsonArray shown;
        // Each game of the summary is an array whose first element is its index; only 0 and 1 may
        // appear.
        for (const QJsonValue& game : summary["games"].toArray())
            shown.append(game.toArray()[0]);
        QCOMPARE(shown, (QJsonArray{0, 1}));
    }
};

// Generates main() with a non-GUI application object for QProcess to run under.
QTEST_GUILESS_MAIN(ReportCommandTest)
#include "report_command_test.moc"
