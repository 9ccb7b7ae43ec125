#include "example_game.h"

#include "logic/position.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString program(const QString& language, int gameType) {
    if (language == "cpp")
        return QString(EXAMPLE_PLAYERS_BUILT "/tav-example-player-%1").arg(gameType);
    return QString(EXAMPLE_PLAYERS_PYTHON "/example_player_%1.py").arg(gameType);
}

// A built-in map with clocks long enough for any machine; still below 1000 s, where four
// significant digits would round a clock up by more than the referee allows.
QByteArray mapWithLongClocks(int gameType) {
    QFile map(QString(":/res/%1.txt").arg(gameType));
    if (!map.open(QIODevice::ReadOnly))
        qFatal("built-in map %d is missing", gameType);
    return map.readAll().replace(" 30.0", " 600.0");
}

// Game type 2, side A to move: its one move jumps over side B's last checker, blocked on both
// sides by blocks.
const QByteArray lastCheckerJumpable = "A 1 U\r\n0 600\r\n0 600\r\n"
                                       "--------\r\n--------\r\n--------\r\n--------\r\n"
                                       "-*B*----\r\n--A-----\r\n--------\r\n--------\r\n";

// A time as the sample player writes it: at most four significant digits, no trailing zeros.
bool timeLikeTheSamplePlayer(const QString& time) {
    static const QRegularExpression shape("^(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$");
    if (!shape.match(time).hasMatch())
        return false;
    QString digits = time;
    digits.remove('.');
    while (digits.startsWith('0'))
        digits.remove(0, 1);
    return digits.size() <= 4;
}

// Eleven lines ending in CR LF, in the layout and number format of the sample player.
bool writtenLikeTheSamplePlayer(const QByteArray& file) {
    static const QRegularExpression layout("^[AB] [0-9]+ [UDAB]\r\n"
                                           "[0-9]+ ([0-9.]+)\r\n"
                                           "[0-9]+ ([0-9.]+)\r\n"
                                           "([-AB12*]{8}\r\n){8}$");
    const QRegularExpressionMatch match = layout.match(QString::fromLatin1(file));
    return match.hasMatch() && timeLikeTheSamplePlayer(match.captured(1)) &&
           timeLikeTheSamplePlayer(match.captured(2));
}

} // namespace

class ExamplePlayersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeGameEndsWithAResult_data();
    void wholeGameEndsWithAResult();
    void sameSeedReplaysTheSameGame_data();
    void sameSeedReplaysTheSameGame();

private:
    QProcessEnvironment withSeed(const QString& seed) const;

    QProcessEnvironment environment;
};

void ExamplePlayersTest::initTestCase() {
    // The Python launchers ask `env` for python3. Put the folder of the interpreter it finds
    // first on the path, so that a version manager's wrapper does not slow every turn down.
    QProcess python;
    python.start("python3", {"-c", "import sys; print(sys.executable)"});
    QVERIFY2(python.waitForFinished(60000) && python.exitCode() == 0,
             "python3 is needed (scripts/install-deps.sh installs it)");
    const QString interpreter = QString::fromLocal8Bit(python.readAllStandardOutput()).trimmed();
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QFileInfo(interpreter).absolutePath() + QDir::listSeparator() +
                                   environment.value("PATH"));
}

QProcessEnvironment ExamplePlayersTest::withSeed(const QString& seed) const {
    QProcessEnvironment seeded = environment;
    seeded.insert("TAV_SEED", seed);
    return seeded;
}

void ExamplePlayersTest::wholeGameEndsWithAResult_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("gameType");
    QTest::addColumn<QByteArray>("startFile");
    QTest::addColumn<int>("expectedEnd"); // a PositionState, or -1 for any result
    QTest::addColumn<QStringList>("expectedMoves");

    for (const QString language : {"cpp", "python"}) {
        for (int gameType = 1; gameType <= 3; ++gameType) {
            QTest::addRow("%s, game type %d: a move the board questions, a clock overrun or a "
                          "game past the turn limit",
                          qPrintable(language), gameType)
                << language << gameType << mapWithLongClocks(gameType) << -1 << QStringList();
        }
        QTest::addRow("%s: taking the last checker does not win", qPrintable(language))
            << language << 2 << lastCheckerJumpable << int(tav::logic::AWins)
            << QStringList{"c3c5"};
    }
}

void ExamplePlayersTest::wholeGameEndsWithAResult() {
    QFETCH(QString, language);
    QFETCH(int, gameType);
    QFETCH(QByteArray, startFile);
    QFETCH(int, expectedEnd);
    QFETCH(QStringList, expectedMoves);

    const GameRecord game =
        playGame(program(language, gameType), gameType, startFile, withSeed("20240613"));

    const QString context = QString("after %1 moves (%2), the program printed: %3")
                                .arg(game.moves.size())
                                .arg(game.moves.join(' '), QString(game.lastErrorOutput));
    QVERIFY2(game.questions.isEmpty(), qPrintable(game.questions.join(", ") + "; " + context));
    QVERIFY2(game.walkover.isEmpty(), qPrintable(game.walkover + "; " + context));
    QVERIFY2(!game.turnLimit, qPrintable(context));
    QVERIFY2(game.finalState == tav::logic::Draw || game.finalState == tav::logic::AWins ||
                 game.finalState == tav::logic::BWins,
             qPrintable(context));
    if (expectedEnd >= 0) {
        QCOMPARE(game.finalState, expectedEnd);
        QCOMPARE(game.moves, expectedMoves);
    }
    for (const QByteArray& file : game.files)
        QVERIFY2(writtenLikeTheSamplePlayer(file), file.constData());
}

void ExamplePlayersTest::sameSeedReplaysTheSameGame_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("cpp: the seed is not used") << "cpp";
    QTest::newRow("python: the seed is not used") << "python";
}

void ExamplePlayersTest::sameSeedReplaysTheSameGame() {
    QFETCH(QString, language);
    // Ten moves before the turn limit, each a choice among hundreds: a game left to the clock
    // cannot come out the same twice.
    const QByteArray start = mapWithLongClocks(3).replace("A 1 U", "A 51 U");

    const GameRecord first = playGame(program(language, 3), 3, start, withSeed("7"));
    const GameRecord second = playGame(program(language, 3), 3, start, withSeed("7"));

    QVERIFY2(first.walkover.isEmpty() && first.questions.isEmpty(), qPrintable(first.walkover));
    QCOMPARE(second.moves, first.moves);
}

QTEST_MAIN(ExamplePlayersTest)
#include "example_players_test.moc"
