// The built player program, run in a scratch directory the way the board runs it.
#include "hostile_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Reads a map from TAV_MAP_DIR and gives an empty array when the file cannot be opened, so a
// missing map shows up as a failing check later rather than as an error here.
QByteArray mapFile(const char* name) {
    QFile file(QString(TAV_MAP_DIR) + "/" + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Run {
    // Stays -1 unless the player ended normally within the time limit, so a crash or a hang fails
    // both the check for 0 and the check for a positive code.
    int exitCode = -1;
    QByteArray errors;
};

// Runs the player with no arguments in the directory; "matrix.txt" there is its whole world.
Run runPlayer(const QString& directory) {
    // The player gets no arguments; the working directory alone tells it where matrix.txt is.
    QProcess player;
    player.setWorkingDirectory(directory);
    player.start(AUTOPLAYER_PATH, QStringList());
    Run run;
    if (player.waitForFinished(60000) && player.exitStatus() == QProcess::NormalExit)
        run.exitCode = player.exitCode();
    // Standard error is read after the run, whatever its outcome, so refusal messages can be
    // checked.
    run.errors = player.readAllStandardError();
    return run;
}

// True only when the file opened and every byte of content was written.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class PlayerRunTest : public QObject {
    Q_OBJECT

private slots:
    void playsOneMove();
    void refusesAndKeepsFile_data();
    void refusesAndKeepsFile();
    void refusesHostileFiles_data();
    void refusesHostileFiles();
};

// Lets the player make side A's first move on the first map, then checks the file it leaves: the
// header, both sides' lines and the board.
void PlayerRunTest::playsOneMove() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath("matrix.txt");
    // Side B's time becomes 12.34567 so that its rewrite shows: at four significant digits it is
    // written as 12.35.
    const QByteArray map = mapFile("1.txt").replace("0 30.0\r\n0 30.0", "0 30.0\r\n0 12.34567");
    QVERIFY(writeFile(path, map));

    const Run run = runPlayer(directory.path());
    QCOMPARE(run.exitCode, 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();

    // Eleven lines, each ending in CR LF.
    QCOMPARE(written.count("\r\n"), 11);
    // There are as many LF as CR LF, so no line ends in a bare LF.
    QCOMPARE(written.count('\n'), 11);
    QVERIFY(written.endsWith("\r\n"));
    // Splitting on LF keeps each line's CR, hence the "\r" in the expected lines.
    const QList<QByteArray> lines = written.split('\n');
    // Step 1 becomes 2, the side named is B, and no winner is set.
    QCOMPARE(lines.value(0), QByteArray("B 2 U\r"));
    // The other side's time is rewritten at four significant digits.
    QCOMPARE(lines.value(2), QByteArray("0 12.35\r"));
    const QList<QByteArray> scoreAndTime = lines.value(1).trimmed().split(' ');
    QCOMPARE(scoreAndTime.size(), 2);
    // Side A's time, the value after its score, may not grow past the 30 it started with.
    QVERIFY(scoreAndTime[1].toDouble() <= 30.0);

    // One checker of side A made one knight move and scored what it landed on.
    const QList<QByteArray> before = map.split('\n');
    QList<QPoint> changed;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (before[3 + y][x] != lines[3 + y][x])
                changed << QPoint(x, y);
    QCOMPARE(changed.size(), 2);
    // The changed square that held 'A' before is the origin; the other one is the target.
    const QPoint from = before[3 + changed[0].y()][changed[0].x()] == 'A' ? changed[0] : changed[1];
    const QPoint to = from == changed[0] ? changed[1] : changed[0];
    QCOMPARE(lines[3 + from.y()][from.x()], '-');
    QCOMPARE(lines[3 + to.y()][to.x()], 'A');
    const QPoint step = to - from;
    // A knight move changes one coordinate by 1 and the other by 2, so the squares sum to 1 + 4 =
    // 5.
    QCOMPARE(step.x() * step.x() + step.y() * step.y(), 5);
    const char landedOn = before[3 + to.y()][to.x()];
    // Landing on '2' or on a checker of B adds 2, on '1' adds 1, and on '-' nothing. A's score
    // started at 0, so it must equal the gain.
    const int gain = landedOn == '2' || landedOn == 'B' ? 2 : landedOn == '1' ? 1 : 0;
    QCOMPARE(scoreAndTime[0].toInt(), gain);
}

// Rows with an empty message pin no wording, because every array contains the empty array; the run
// must still write something to standard error.
void PlayerRunTest::refusesAndKeepsFile_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("message");
    const QByteArray map = mapFile("1.txt");
    QTest::newRow("no file") << false << QByteArray() << QByteArray();
    QTest::newRow("empty file") << true << QByteArray() << QByteArray();
    QTest::newRow("a word for the step")
        << true << QByteArray(map).replace("A 1 U", "A one U") << QByteArray();
    QTest::newRow("team symbol neither A nor B")
        << true << QByteArray(map).replace("A 1 U", "X 1 U") << QByteArray();
    QTest::newRow("63 board symbols")
        << true << QByteArray(map).replace("11--AAAA", "11--AAA") << QByteArray();
    QTest::newRow("stars leave the board short") << true << mapFile("2.txt") << QByteArray();
    // Every 'A' becomes '-', then the header's team symbol, which was turned into '-' as well, is
    // put back: side A is to move with no checker left.
    QTest::newRow("side to move without checkers")
        << true << QByteArray(map).replace('A', '-').replace("- 1 U", "A 1 U")
        << QByteArray("Zero moves found!");
    // A board of 64 A checkers, where every knight target holds an own checker, so no move exists.
    QTest::newRow("every target an own checker")
        << true << QByteArray("A 1 U\r\n0 30\r\n0 30\r\n") + QByteArray("AAAAAAAA\r\n").repeated(8)
        << QByteArray("Zero moves found!");
}

void PlayerRunTest::refusesAndKeepsFile() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, message);
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath("matrix.txt");
    if (exists)
        QVERIFY(writeFile(path, content));

    const Run run = runPlayer(directory.path());
    QVERIFY(run.exitCode > 0);
    QVERIFY(!run.errors.isEmpty());
    QVERIFY2(run.errors.contains(message), run.errors.constData());
    QCOMPARE(QFile::exists(path), exists);
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

// Rows come from hostileFiles(). Each gives a shell command that sets up the directory, the text
// the player must print, and whether the row depends on a missing read permission.
void PlayerRunTest::refusesHostileFiles_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("failsOnlyForOthersThanRoot");
    for (const HostileFile& file : hostileFiles())
        QTest::newRow(file.name) << file.command << QByteArray(file.playerMessage)
                                 << file.failsOnlyForOthersThanRoot;
}

// The files a hostile opponent may leave: the player says what is wrong and ends, without
// blocking on a pipe or loading a huge file.
void PlayerRunTest::refusesHostileFiles() {
    QFETCH(QString, command);
    QFETCH(QByteArray, message);
    QFETCH(bool, failsOnlyForOthersThanRoot);
    if (failsOnlyForOthersThanRoot && ::geteuid() == 0)
        QSKIP("root reads files without read permission");
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // Every command starts from a directory holding the first map as matrix.txt.
    QVERIFY(writeFile(directory.filePath("matrix.txt"), mapFile("1.txt")));
    QProcess shell;
    shell.setWorkingDirectory(directory.path());
    shell.start("sh", {"-c", command});
    QVERIFY(shell.waitForFinished());
    // A setup command that failed would make the player's refusal meaningless, so the shell must
    // exit 0 first.
    QCOMPARE(shell.exitCode(), 0);

    const Run run = runPlayer(directory.path());
    // The player must exit with exactly 1, not just any failure code.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(message), run.errors.constData());

    // The peak of every child so far, the plain runs above included: small whatever the file.
    rusage children{};
    QCOMPARE(::getrusage(RUSAGE_CHILDREN, &children), 0);
    // On Linux ru_maxrss counts KiB, so the bound is 64 MiB; the shell children count towards it
    // too.
    QVERIFY2(children.ru_maxrss < 64 * 1024, qPrintable(QString("%1 KiB").arg(children.ru_maxrss)));
}

// Generates main() without an application object; the moc include supplies the meta-object code of
// the Q_OBJECT class.
QTEST_APPLESS_MAIN(PlayerRunTest)
#include "player_run_test.moc"
