#include "logic/confirm.h"
#include "logic/error.h"
#include "logic/position_reader.h"
#include "logic/referee.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// The worked example of the page for player authors is true of the board: its two files read
// back through the reader and the referee give the move text the page names, without a
// question.
class PlayerPageTest : public QObject {
    Q_OBJECT

private slots:
    void workedExampleIsAMoveTheBoardAccepts();
};

namespace {

// The page's section under `heading`, up to the next heading of the same level.
QString section(const QString& page, const QString& heading) {
    const int start = page.indexOf("\n## " + heading + "\n");
    if (start < 0)
        return {};
    const int end = page.indexOf("\n## ", start + 1);
    return page.mid(start, end < 0 ? -1 : end - start);
}

// The contents of the fenced code blocks of `text`, in order, with CR LF line ends as the
// position file has them.
QStringList codeBlocks(const QString& text) {
    static const QRegularExpression block("```text\n(.*?)```",
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList blocks;
    for (const QRegularExpressionMatch& match : block.globalMatch(text))
        blocks << match.captured(1).replace("\n", "\r\n");
    return blocks;
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QString& text) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

void PlayerPageTest::workedExampleIsAMoveTheBoardAccepts() {
    QFile pageFile(PLAYER_PAGE);
    QVERIFY2(pageFile.open(QIODevice::ReadOnly | QIODevice::Text), PLAYER_PAGE);
    const QString example = section(QString::fromUtf8(pageFile.readAll()), "A worked example");
    QVERIFY2(!example.isEmpty(), "the page has no section \"A worked example\"");

    const QStringList files = codeBlocks(example);
    QCOMPARE(files.size(), 2);
    const QRegularExpressionMatch named =
        QRegularExpression("move text `([a-h][1-8][a-h][1-8])`").match(example);
    QVERIFY2(named.hasMatch(), "the example names no move text");
    // The page plays its example in game type 2.
    QVERIFY(example.startsWith("\n## A worked example\n\nGame type 2,"));

    QStringList questions;
    tav::logic::setContinueAnswerer([&questions](const QString& message) {
        questions << message;
        return false;
    });
    const auto restoreBox = qScopeGuard([] { tav::logic::setContinueAnswerer({}); });

    QTemporaryDir folder;
    try {
        const tav::logic::Position before =
            tav::logic::readPosition(writeFile(folder, "before.txt", files[0]), 2);
        tav::logic::Position after =
            tav::logic::readPosition(writeFile(folder, "after.txt", files[1]), 2);
        QCOMPARE(tav::logic::checkMove(before, after), named.captured(1));
    } catch (const tav::logic::Error& error) {
        QFAIL(qPrintable(error.message));
    }
    QVERIFY2(questions.isEmpty(), qPrintable(questions.join(", ")));
}

QTEST_MAIN(PlayerPageTest)
#include "player_page_test.moc"
