#include "hostile_files.h"
#include "match_fixture.h"
#include "positions.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <unistd.h>

namespace {

// Far above what reading a position file takes, far below loading any of the hostile files.
constexpr qint64 memoryGrowthLimitKiB = 64 * 1024;

// A field of /proc/self/status in KiB, such as the resident memory "VmRSS" or its peak "VmHWM".
qint64 memoryStatusKiB(const QByteArray& field) {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts a new peak of the resident memory from what is resident now.
bool resetMemoryPeak() {
    QFile clearRefs("/proc/self/clear_refs");
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace

// A player that leaves some hostile thing as the working file loses by walkover with a clear
// reason; the board neither crashes, nor blocks, nor loads the thing whole.
class HostileFileTest : public MatchTestCase {
    Q_OBJECT

private slots:
    void endsInWalkover_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("failsOnlyForOthersThanRoot");
        for (const HostileFile& file : hostileFiles())
            QTest::newRow(file.name)
                << file.command << file.boardReason << file.failsOnlyForOthersThanRoot;
    }

    void endsInWalkover() {
        QFETCH(QString, command);
        QFETCH(QString, reason);
        QFETCH(bool, failsOnlyForOthersThanRoot);
        if (failsOnlyForOthersThanRoot && ::geteuid() == 0)
            QSKIP("root reads files without read permission");

        fixture->setAProgram(command + "\n");
        fixture->startFrom(firstMapWithTimeA("30.0"), 1);
        QVERIFY(resetMemoryPeak());
        const qint64 before = memoryStatusKiB("VmRSS");

        // The turn runs inside the click: a board blocked on the file would never return here.
        button()->click();

        WindowAccess in = fixture->inspect();
        QCOMPARE(in.resultLabel()->text(), reason + ". B wins! (Walkover)");
        QCOMPARE(fixture->controls(), states::finished);
        QCOMPARE(fixture->logRows(), QStringList({"0. ... start", "1. w.o."}));
        const qint64 growth = memoryStatusKiB("VmHWM") - before;
        QVERIFY2(growth < memoryGrowthLimitKiB, qPrintable(QString("%1 KiB").arg(growth)));
    }
};

QTEST_MAIN(HostileFileTest)
#include "hostile_file_test.moc"
