#include "match_fixture.h"
#include "positions.h"
#include "process_watch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

const QByteArray firstMap = firstMapWithTimeA("30.0");
const QByteArray aMovedF7E5 = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7E5());
const QByteArray bMovedC8D6 = positionFile("A 3 U", "0 29.5", "0 29.25", boards::afterC8D6());

// Puts the folder `first` ahead of the search path while it lives.
class SearchPathFirst {
public:
    explicit SearchPathFirst(const QString& first) : saved(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(first) + ':' + saved);
    }
    ~SearchPathFirst() { qputenv("PATH", saved); }

private:
    QByteArray saved;
};

} // namespace

// The player processes themselves: which file runs, and that none is left behind, neither
// as a process of the system nor as an object of the board.
class PlayerProcessTest : public MatchTestCase {
    Q_OBJECT

    // A match on the first map that side A loses by outliving a short budget.
    void loseFirstTurnByTimeout() {
        fixture->setAProgram(players::sleeps());
        fixture->startFrom(firstMapWithTimeA("0.2"), 1);
        button()->click();
    }

private slots:
    void relativeProgramRunsFromCurrentDirectory_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("bare file name") << "A.exe";
        QTest::newRow("path into a folder below") << "players/A.exe";
    }

    void relativeProgramRunsFromCurrentDirectory() {
        QFETCH(QString, program);
        fixture->folder.writeProgram(program, players::writes(aMovedF7E5));
        // A program of the same name on the search path must not be the one that plays.
        fixture->folder.writeProgram(
            "elsewhere/" + program,
            players::writes(positionFile("X 2 U", "0 29.5", "0 30.0", boards::afterF7E5())));
        const SearchPathFirst path(fixture->folder.path("elsewhere"));
        fixture->inspect().aExePath() = program;
        fixture->startFrom(firstMap, 1);

        button()->click();

        QCOMPARE(fixture->logRows(), QStringList({"0. ... start", "1. f7e5"}));
        QCOMPARE(fixture->controls(), states::betweenTurns);
    }

    void programOnlyOnSearchPathIsMissing() {
        fixture->folder.writeProgram("elsewhere/A.exe", players::writes(aMovedF7E5));
        const SearchPathFirst path(fixture->folder.path("elsewhere"));
        fixture->startFrom(firstMap, 1);
        SeenBox seen;
        fixture->modals.expect(clickOk(&seen));

        button()->click();

        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.text, QString("Cant find A.exe!"));
        QCOMPARE(fixture->controls(), states::ready);
        QCOMPARE(fixture->logRows(), QStringList{"0. ... start"});
    }

    void killedPlayerIsReaped_data() {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("by the reset of the next game setup") << false;
        QTest::newRow("by closing the window") << true;
    }

    void killedPlayerIsReaped() {
        QFETCH(bool, closeWindow);
        loseFirstTurnByTimeout();
        QCOMPARE(fixture->inspect().resultLabel()->text(),
                 QString("A was too slow. B wins! (Walkover)"));
        QVERIFY(fixture->inspect().playerProcess());
        const qint64 pid = fixture->inspect().playerProcess()->processId();
        QVERIFY(pid > 0);
        // Killed at once. The event loop would reap it, so wait without one.
        QDeadlineTimer patience(10000);
        while (processRunning(pid) && !patience.hasExpired())
            QThread::msleep(1);
        QVERIFY2(!processRunning(pid), "the player outlived its budget");

        if (closeWindow) {
            fixture->window.reset();
        } else {
            fixture->inspect().resetGUI();
            QCOMPARE(fixture->inspect().playerProcess(), nullptr);
        }

        // Neither running nor a zombie: the system knows the pid no more.
        QVERIFY2(!processExists(pid), qPrintable(QString("pid %1 is still there").arg(pid)));
    }

    void noProcessObjectOutlivesItsTurn() {
        const ProcessWatch watch;
        fixture->setAProgram(players::writes(aMovedF7E5));
        fixture->setBProgram(players::writes(bMovedC8D6));
        for (int match = 0; match < 2; ++match) {
            fixture->startFrom(firstMap, 1);
            button()->click();
            fixture->inspect().beginStep();
            QCOMPARE(fixture->logRows().size(), 3);
        }
        loseFirstTurnByTimeout();
        fixture->startFrom(firstMap, 1);

        // Finished turns release their process once control is back in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(watch.seen(), 5);
        QCOMPARE(watch.alive(), 0);
    }
};

QTEST_MAIN(PlayerProcessTest)
#include "player_process_test.moc"
