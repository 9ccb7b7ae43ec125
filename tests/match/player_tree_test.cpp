#include "core/process_tree.h"
#include "match_fixture.h"
#include "positions.h"
#include "process_watch.h"

#include <QTest>

namespace {

const QByteArray aMovedF7E5 = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7E5());
const QStringList aMoved{"0. ... start", "1. f7e5"};
const QStringList aLost{"0. ... start", "1. w.o."};

// Each program notes its own pid in "leader" and those of what it leaves behind in "left".
const QString notesItself = "echo $$ > leader\n";
// Waits until `count` pids are noted: a program in a new session notes them on its own time.
QString waitsForNoted(int count) {
    return QString("until [ \"$(cat left 2>/dev/null | wc -l)\" -ge %1 ]; do sleep 0.01; done\n")
        .arg(count);
}

QList<qint64> pidsIn(const QByteArray& lines) {
    QList<qint64> pids;
    for (const QByteArray& line : lines.split('\n'))
        if (!line.trimmed().isEmpty())
            pids << line.trimmed().toLongLong();
    return pids;
}

QStringList stillThere(const QList<qint64>& pids) {
    QStringList there;
    for (qint64 pid : pids)
        if (processExists(pid))
            there << QString::number(pid);
    return there;
}

} // namespace

// Nothing a player program starts outlives its turn, however it tries to stay: everything is
// ended and reaped when the turn ends, in time or killed, and nothing is left once the window
// closes.
class PlayerTreeTest : public MatchTestCase {
    Q_OBJECT

private slots:
    // As the board program does at start.
    void initTestCase() { tav::match::adoptOrphanedDescendants(); }

    void nothingOutlivesTheTurn_data() {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("noted");
        QTest::addColumn<QStringList>("rows");

        const QByteArray firstMap = firstMapWithTimeA("30.0");
        const QByteArray shortTime = firstMapWithTimeA("1.0");
        const QString moves = players::writes(aMovedF7E5);
        QTest::newRow("wrapper whose child keeps running after the move")
            << firstMap << notesItself + "sleep 100 &\necho $! >> left\n" + moves << 1 << aMoved;
        QTest::newRow("wrapper that hangs with its child")
            << shortTime << notesItself + "sleep 100 &\necho $! >> left\nexec sleep 100\n"
            << 1 << aLost;
        QTest::newRow("program that starts a new session with a background child")
            << firstMap
            << notesItself +
                   "setsid sh -c 'sleep 100 & echo $! >> left; echo $$ >> left;"
                   " exec sleep 100' &\n" +
                   waitsForNoted(2) + moves
            << 2 << aMoved;
        QTest::newRow("wrapper that hangs with a child in a new session")
            << shortTime << notesItself + "setsid sleep 100 &\necho $! >> left\nexec sleep 100\n"
            << 1 << aLost;
    }

    void nothingOutlivesTheTurn() {
        QFETCH(QByteArray, map);
        QFETCH(QString, program);
        QFETCH(int, noted);
        fixture->setAProgram(program);
        fixture->startFrom(map, 1);

        button()->click();

        QTEST(fixture->logRows(), "rows");
        const QList<qint64> left = pidsIn(fixture->folder.read("left"));
        QCOMPARE(left.size(), noted);
        QVERIFY2(stillThere(left).isEmpty(), qPrintable(stillThere(left).join(", ")));

        const QList<qint64> all = left + pidsIn(fixture->folder.read("leader"));
        QCOMPARE(all.size(), noted + 1);
        fixture->window.reset();
        QVERIFY2(stillThere(all).isEmpty(), qPrintable(stillThere(all).join(", ")));
    }
};

QTEST_MAIN(PlayerTreeTest)
#include "player_tree_test.moc"
