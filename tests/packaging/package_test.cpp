// The Debian package as a user gets it: built by CPack from this build tree, unpacked into a
// scratch root, and its programs, menu entry, icons and man pages used from there.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// The outcome of one child process as run() sees it. finished is true only when the process ended
// by itself within the wait, so succeeded() needs both a normal end and exit code 0.
struct Ran {
    QString command;
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool succeeded() const { return finished && exitCode == 0; }
    // Builds the QVERIFY2 failure message from the command and its exit code. It adds "(no end)"
    // after a timeout or crash, then standard output followed by standard error.
    QByteArray report() const {
        return (command + " exited " + QString::number(exitCode) + (finished ? "" : " (no end)") +
                "\n" + out + err)
            .toLocal8Bit();
    }
};

// Runs a program to completion and blocks the test meanwhile. The empty default directory leaves
// the child in the test's own working directory, and the environment defaults to the test's own.
Ran run(const QString& program, const QStringList& arguments, const QString& directory = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Ran ran;
    ran.command = program + " " + arguments.join(' ');
    // Only a guard against a hang: packing the whole tree takes seconds.
    ran.finished = process.waitForFinished(240000) && process.exitStatus() == QProcess::NormalExit;
    ran.exitCode = process.exitCode();
    ran.out = process.readAllStandardOutput();
    ran.err = process.readAllStandardError();
    // A program that could not start writes nothing, so Qt's reason is appended and report() says
    // why.
    if (process.error() == QProcess::FailedToStart)
        ran.err += process.errorString().toLocal8Bit();
    return ran;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, so the checks that follow fail on its
    // contents rather than here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of "Key=" in a desktop entry.
QString desktopValue(const QByteArray& entry, const QByteArray& key) {
    // Lines must start with the key plus "=", so "Exec" does not match "TryExec=" or "Exec[de]=".
    // The first match wins, the rest of its line comes back trimmed with any arguments, and a
    // missing key gives an empty string.
    for (const QByteArray& line : entry.split('\n'))
        if (line.startsWith(key + "="))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return {};
}

// The package names of a Depends field, without versions and alternatives' bars.
QStringList dependencyNames(const QByteArray& depends) {
    QStringList names;
    // Splitting on commas and then bars turns "a (>= 1), b | c" into a, b and c: each alternative
    // is trimmed and cut at its first space.
    for (const QByteArray& clause : depends.split(','))
        for (const QByteArray& alternative : clause.split('|'))
            names << QString::fromUtf8(alternative.trimmed().split(' ').value(0));
    return names;
}

QString canonical(const QString& path) {
    // canonicalFilePath follows symbolic links, which is how /proc links and the player links are
    // compared below. It gives an empty string for a path that does not exist.
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

// initTestCase builds and unpacks the package once and leaves deb and root for every other slot;
// if it fails, QtTest runs none of them.
class PackageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fileInPlace_data();
    void fileInPlace();
    void desktopEntryValidAndPointsIntoPackage();
    void manPageRenders_data();
    void manPageRenders();
    void dependsNamed_data();
    void dependsNamed();
    void aptResolvesDependencies();
    void installedPlayerMoves();
    void launcherStartsBoard_data();
    void launcherStartsBoard();

private:
    // Maps a path under usr of the unpacked tree, such as "bin/tavboard", to its place in the
    // scratch root.
    QString installed(const QString& path) const { return root + "/usr/" + path; }

    // Holds out, where CPack writes, and root, where the package is unpacked; both go when the
    // test object does.
    QTemporaryDir work;
    QString deb;
    QString root;
};

void PackageTest::initTestCase() {
    QVERIFY(work.isValid());
    const Ran pack = run(TAV_CPACK, {"--config", TAV_CPACK_CONFIG, "-B", work.filePath("out")});
    QVERIFY2(pack.succeeded(), pack.report());

    // apt takes the file by the name Debian gives packages: name_version_architecture.deb.
    const Ran architecture = run("dpkg", {"--print-architecture"});
    QVERIFY2(architecture.succeeded(), architecture.report());
    const QString name = QString("tavboard_%1_%2.deb")
                             .arg(TAV_VERSION, QString::fromUtf8(architecture.out.trimmed()));
    // Exactly one .deb with exactly that name must appear, so a second package or another naming
    // scheme fails here.
    QCOMPARE(QDir(work.filePath("out")).entryList({"*.deb"}, QDir::Files), QStringList{name});
    deb = work.filePath("out/" + name);

    root = work.filePath("root");
    // dpkg-deb -x only unpacks the data archive: nothing is installed on the system and no
    // maintainer scripts run.
    const Ran unpack = run("dpkg-deb", {"-x", deb, root});
    QVERIFY2(unpack.succeeded(), unpack.report());
}

void PackageTest::fileInPlace_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("runnable");
    QTest::addColumn<QSize>("iconSize");
    // Row names say what is wrong when the row fails. runnable is compared both ways, so a data
    // file with the executable bit also fails, and an invalid QSize skips the image check.
    QTest::newRow("board program not on the PATH") << "bin/tavboard" << true << QSize();
    QTest::newRow("sample player not on the PATH") << "bin/autoplayer" << true << QSize();
    QTest::newRow("menu launcher missing") << "bin/tavboard-desktop" << true << QSize();
    if (TAV_PACKS_TAVMATCH) {
        QTest::newRow("runner built but not installed") << "bin/tavmatch" << true << QSize();
        QTest::newRow("turn host not where the installed runner looks")
            << "libexec/tavmatch/tavmatch-turn-host" << true << QSize();
    }
    QTest::newRow("desktop entry missing")
        << "share/applications/tavboard.desktop" << false << QSize();
    QTest::newRow("small icon missing or another size")
        << "share/icons/hicolor/16x16/apps/tavboard.png" << false << QSize(16, 16);
    QTest::newRow("large icon missing or another size")
        << "share/icons/hicolor/32x32/apps/tavboard.png" << false << QSize(32, 32);
}

void PackageTest::fileInPlace() {
    QFETCH(QString, path);
    QFETCH(bool, runnable);
    QFETCH(QSize, iconSize);
    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(path));
    QCOMPARE(file.isExecutable(), runnable);
    if (iconSize.isValid())
        QCOMPARE(QImage(file.filePath()).size(), iconSize);
}

void PackageTest::desktopEntryValidAndPointsIntoPackage() {
    const QString path = installed("share/applications/tavboard.desktop");
    const Ran validate = run("desktop-file-validate", {path});
    // Hints and warnings come out on standard output with a zero exit code.
    QVERIFY2(validate.succeeded() && validate.out.isEmpty(), validate.report());

    const QByteArray entry = readFile(path);
    const QString exec = desktopValue(entry, "Exec");
    // Exec is taken whole after bin/, so it passes only when the entry names a bare program of the
    // package with no arguments.
    QVERIFY2(QFileInfo(installed("bin/" + exec)).isExecutable(), qPrintable(exec));
    const QString icon = desktopValue(entry, "Icon");
    // Icon is a theme name without extension; it is looked up at the 32x32 size the package
    // installs.
    QVERIFY2(QFileInfo::exists(installed("share/icons/hicolor/32x32/apps/" + icon + ".png")),
             qPrintable(icon));
}

void PackageTest::manPageRenders_data() {
    QTest::addColumn<QString>("program");
    QStringList programs{"tavboard", "autoplayer", "tavboard-desktop"};
    if (TAV_PACKS_TAVMATCH)
        programs << "tavmatch";
    for (const QString& program : programs)
        QTest::newRow(qPrintable(program + " page missing or broken")) << program;
}

void PackageTest::manPageRenders() {
    QFETCH(QString, program);
    // Pages are expected gzip-compressed in section 1.
    const QString page = installed("share/man/man1/" + program + ".1.gz");
    QVERIFY2(QFileInfo::exists(page), qPrintable(page));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed width keeps the rendering independent of the terminal the tests run in.
    environment.insert("MANWIDTH", "80");
    // -l reads the given file instead of searching the manual path, and --warnings turns on
    // groff's warnings.
    const Ran man = run("man", {"--warnings", "-l", page}, {}, environment);
    // groff's warnings (an unknown macro, a bad escape) go to standard error.
    QVERIFY2(man.succeeded() && man.err.isEmpty(), man.report());
    // The rendered page needs a NAME heading and a whatis line beginning "program - ".
    QVERIFY2(man.out.contains("\nNAME\n") && man.out.contains(program.toUtf8() + " - "),
             man.report());
}

void PackageTest::dependsNamed_data() {
    QTest::addColumn<QString>("package");
    QTest::newRow("widgets library not found by shlibdeps") << "libqt6widgets6";
    QTest::newRow("gui library not found by shlibdeps") << "libqt6gui6";
    QTest::newRow("core library not found by shlibdeps") << "libqt6core6";
    QTest::newRow("font standing in for Calibri missing") << "fonts-crosextra-carlito";
    QTest::newRow("font standing in for Arial missing") << "fonts-liberation2";
}

void PackageTest::dependsNamed() {
    QFETCH(QString, package);
    // dpkg-deb -f prints only the named control field.
    const Ran field = run("dpkg-deb", {"-f", deb, "Depends"});
    QVERIFY2(field.succeeded(), field.report());
    // Alternatives count, so a package named after a bar also passes; the whole field becomes the
    // failure message.
    QVERIFY2(dependencyNames(field.out).contains(package), field.out);
}

void PackageTest::aptResolvesDependencies() {
    if (geteuid() != 0)
        QSKIP("apt-get resolves a local package only as root; run as root to check that every "
              "dependency of the package can be installed");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps debconf from asking questions that would stall the run.
    environment.insert("DEBIAN_FRONTEND", "noninteractive");
    // --simulate changes nothing. The call succeeds only if apt-get can satisfy every dependency
    // of the local .deb from its configured sources, recommends left out.
    const Ran apt =
        run("apt-get", {"install", "--simulate", "--no-install-recommends", deb}, {}, environment);
    QVERIFY2(apt.succeeded(), apt.report());
}

void PackageTest::installedPlayerMoves() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The first map becomes matrix.txt in a scratch folder. The player runs with that folder as
    // its working directory, reads the file and writes its move back into it.
    QVERIFY(QFile::copy(QString(TAV_MAP_DIR) + "/1.txt", folder.filePath("matrix.txt")));
    const Ran player = run(installed("bin/autoplayer"), {}, folder.path());
    QVERIFY2(player.succeeded(), player.report());
    // Side A moved at step 1; side B is to move at step 2.
    QVERIFY2(readFile(folder.filePath("matrix.txt")).startsWith("B 2 U\r\n"),
             readFile(folder.filePath("matrix.txt")));
}

// Rows say what the launcher finds in the playing folder before it starts the board.
void PackageTest::launcherStartsBoard_data() {
    // aKept says whether A.exe must still be the user's own file afterwards; false means the
    // launcher must point it at the installed player.
    QTest::addColumn<QString>("aBefore");
    QTest::addColumn<bool>("aKept");
    QTest::newRow("fresh folder left without players") << "" << false;
    QTest::newRow("user's own program for side A overwritten") << "program" << true;
    QTest::newRow("link to a removed install left dangling") << "dangling" << false;
}

void PackageTest::launcherStartsBoard() {
    QFETCH(QString, aBefore);
    QFETCH(bool, aKept);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The playing folder under XDG_DATA_HOME, which the environment below sets to home/data.
    const QString folder = home.filePath("data/tavboard");
    const QString aExe = folder + "/A.exe";
    QVERIFY(QDir().mkpath(folder));
    if (aBefore == "program") {
        QFile own(aExe);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("#!/bin/sh\nexit 0\n");
    } else if (aBefore == "dangling") {
        // A symbolic link to a path that never existed, like one left behind by a removed install.
        QVERIFY(QFile::link(home.filePath("gone/autoplayer"), aExe));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_DATA_HOME keep the launcher inside the scratch home, and the offscreen platform
    // lets the board start with no display.
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess board;
    board.setProcessEnvironment(environment);
    board.setWorkingDirectory(home.path());
    // Started directly rather than through run(), which would wait for the board to end.
    board.start(installed("bin/tavboard-desktop"), {});
    QVERIFY2(board.waitForStarted(), qPrintable(board.errorString()));

    // The launcher ends by becoming the installed board, running in the playing folder.
    const QString process = "/proc/" + QString::number(board.processId());
    // /proc/<pid>/exe follows the process across exec, so the same pid shows the board once the
    // launcher hands over. The check is polled for up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(canonical(process + "/exe"), canonical(installed("bin/tavboard")),
                              30000);
    QCOMPARE(canonical(process + "/cwd"), canonical(folder));
    const QString player = canonical(installed("bin/autoplayer"));
    // The user's script resolves to itself, so it equals the player only when it was replaced.
    QCOMPARE(canonical(aExe) == player, !aKept);
    QCOMPARE(canonical(folder + "/B.exe"), player);

    // Off screen there is no window to look at; a board that cannot start is gone by now.
    QTest::qWait(1000);
    QCOMPARE(board.state(), QProcess::Running);
    // terminate asks the board to quit; kill follows after ten seconds so the board does not
    // outlive the scratch home.
    board.terminate();
    if (!board.waitForFinished(10000)) {
        board.kill();
        board.waitForFinished();
    }
}

QTEST_GUILESS_MAIN(PackageTest)
#include "package_test.moc"
