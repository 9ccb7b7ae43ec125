#include "player_folder.h"
#include "positions.h"
#include "runner_process.h"

#include <QFile>
#include <QTest>

namespace {

const QByteArray aWinsF7E5 = positionFile("B 2 A", "0 29.5", "0 30.0", boards::afterF7E5());
// Side B answers c8d6 and declares its win: the end of any game side A leaves going. It gives
// side A a time well under any that side A may have left, so that however long side A took by
// the runner's clock, no rise of its time is questioned.
const QByteArray bWinsC8D6 = positionFile("A 3 B", "0 20.0", "0 29.0", boards::afterC8D6());

} // namespace

// Side A's program misbehaves in every way a program can, against a plain side B; each row
// gets the result and the reason the board gives, the records, and no process left over.
class HostilePlayersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { adoptLeftovers(); }

    void gameEndsAsOnTheBoard_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("timeA");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("resultText");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("scoreA");
        QTest::addColumn<int>("scoreB");
        QTest::addColumn<QString>("exit");

        const QStringList board;
        const QStringList aWinsRows{"0. ... start", "1. f7e5#"};
        const QStringList aLost{"0. ... start", "1. w.o."};
        const QString aMoves = players::writes(aWinsF7E5);

        QTest::newRow("normal") << aMoves << "30.0" << board << "Player A wins the game!"
                                << "" << aWinsRows << 0 << 0 << "exit 0";
        QTest::newRow("hangs") << players::sleeps() << "0.3" << board
                               << "A was too slow. B wins! (Walkover)"
                               << "A was too slow" << aLost << 0 << 3 << "killed";
        QTest::newRow("crashes") << "kill -SEGV $$\n"
                                 << "30.0" << board << "Corrupted matrix.txt. B wins! (Walkover)"
                                 << "Corrupted matrix.txt" << aLost << 0 << 3 << "signal 11";
        QTest::newRow("exits without writing")
            << "exit 3\n"
            << "30.0" << board << "Corrupted matrix.txt. B wins! (Walkover)"
            << "Corrupted matrix.txt" << aLost << 0 << 3 << "exit 3";
        QTest::newRow("writes garbage")
            << "echo garbage > matrix.txt\n"
            << "30.0" << board << "Corrupted team symbol. B wins! (Walkover)"
            << "Corrupted team symbol" << aLost << 0 << 3 << "exit 0";
        QTest::newRow("plays an illegal move")
            << players::writes(positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7F6()))
            << "30.0" << board << "Corrupted turn. B wins! (Walkover)"
            << "Corrupted turn" << aLost << 0 << 3 << "exit 0";
        // Not "sleep 60": another suite looks for that machine-wide while it runs.
        QTest::newRow("leaves a grandchild running") << "sleep 57 &\nsetsid sleep 57 &\n" + aMoves
                                                     << "30.0" << board << "Player A wins the game!"
                                                     << "" << aWinsRows << 0 << 0 << "exit 0";
        QTest::newRow("floods its output")
            << "head -c 3000000 /dev/zero\nhead -c 1000 /dev/zero >&2\n" + aMoves << "30.0" << board
            << "Player A wins the game!"
            << "" << aWinsRows << 0 << 0 << "exit 0";
        // Takes its time but reports none: the board's clock lets it pass, the record shows it.
        QTest::newRow("misreports its time")
            << "sleep 0.4\n" +
                   players::writes(positionFile("B 2 U", "0 30.0", "0 30.0", boards::afterF7E5()))
            << "30.0" << board << "Player B wins the game!"
            << "" << QStringList{"0. ... start", "1. f7e5", "1. ... c8d6#"} << 0 << 0 << "exit 0";
        // The runner's clock takes the time it measured off side A's clock.
        QTest::newRow("misreports its time, runner's clock")
            << "sleep 0.4\n" +
                   players::writes(positionFile("B 2 U", "0 30.0", "0 30.0", boards::afterF7E5()))
            << "30.0" << QStringList{"--clock", "referee", "--margin", "100"}
            << "Player B wins the game!"
            << "" << QStringList{"0. ... start", "1. f7e5", "1. ... c8d6#"} << 0 << 0 << "exit 0";
    }

    void gameEndsAsOnTheBoard() {
        QFETCH(QString, program);
        QFETCH(QString, timeA);
        QFETCH(QStringList, options);
        QFETCH(QString, resultText);
        QFETCH(QString, reason);
        QFETCH(QStringList, rows);
        QFETCH(int, scoreA);
        QFETCH(int, scoreB);
        QFETCH(QString, exit);

        PlayerFolder folder;
        folder.writeProgram("hostile", program);
        folder.writeProgram("plain", players::writes(bWinsC8D6));
        folder.write("map.txt", firstMapWithTimeA(timeA));
        const QString out = folder.path("run");
        const RunnerRun run = runTavmatch(
            QStringList{"--player", "hostile=" + folder.path("hostile"), "--player",
                        "plain=" + folder.path("plain"), "--map", folder.path("map.txt"), "--games",
                        "1", "--concurrency", "1", "--seed", "1", "--out", out} +
            options);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(childProcesses().isEmpty(), "a player's process outlived its turn");

        const std::optional<tav::match::GameRecord> record = gameRecord(out, 0);
        QVERIFY(record);
        QVERIFY(gameRecord(out, 1)); // the pair's other game, sides swapped
        QCOMPARE(record->playerA, QString("hostile"));
        QCOMPARE(record->resultText, resultText);
        QCOMPARE(record->reason, reason);
        QCOMPARE(record->result, resultText.contains("B wins") ? QString("B") : QString("A"));
        QCOMPARE(record->log, rows);
        QCOMPARE(record->scoreA, scoreA);
        QCOMPARE(record->scoreB, scoreB);
        QCOMPARE(record->positions.size(), rows.size());
        const tav::match::TurnRecord& first = record->turns.front();
        const QString exitSeen = first.signal     ? QString("signal %1").arg(*first.signal)
                                 : first.exitCode ? QString("exit %1").arg(*first.exitCode)
                                                  : QString("killed");
        QCOMPARE(exitSeen, exit);
        QCOMPARE(QFile::exists(out + "/games/0/A.output.txt"), true);

        const QByteArray output = folder.read("run/games/0/A.output.txt");
        if (QByteArray(QTest::currentDataTag()) == "floods its output") {
            QVERIFY(output.size() > 1024 * 1024);
            QVERIFY(output.size() < 1024 * 1024 + 200);
            QVERIFY(output.contains("output cut here"));
        }
        if (QByteArray(QTest::currentDataTag()).startsWith("misreports its time")) {
            QCOMPARE(first.reportedMs, std::optional<qint64>(0));
            QVERIFY(first.measuredMs >= 400);
            const bool runnersClock = options.contains("referee");
            // Side A's score and time as side B was given them.
            const QByteArray sideALine = record->positions[1].split('\n').value(1).trimmed();
            QCOMPARE(sideALine == "0 30.000", !runnersClock);
            QVERIFY(run.out.contains("Largest misreport"));
        }
    }
};

QTEST_GUILESS_MAIN(HostilePlayersTest)
#include "hostile_players_test.moc"
