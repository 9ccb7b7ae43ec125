#include "core/position_text.h"
#include "logic/confirm.h"
#include "logic/position_reader.h"
#include "logic/referee.h"
#include "runner/openings.h"
#include "runner/seeds.h"

#include <QTemporaryDir>
#include <QTest>

using tav::logic::Position;

namespace {

Position builtInMap(int gameType) {
    return tav::logic::readPosition(QString(":/res/%1.txt").arg(gameType), gameType);
}

QString boardRows(const Position& position) {
    QString rows;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            rows += QChar::fromLatin1(tav::logic::cellAt(position.board, x, y));
        rows += y < 7 ? "/" : "";
    }
    return rows;
}

} // namespace

// Openings: every ply one the referee takes without a question, and the same openings from the
// same seed on every platform and compiler.
class OpeningsTest : public QObject {
    Q_OBJECT

private slots:
    void everyPlyIsQuiet_data() {
        QTest::addColumn<int>("gameType");
        QTest::newRow("knight moves") << 1;
        QTest::newRow("steps forward") << 2;
        QTest::newRow("free moves") << 3;
    }

    void everyPlyIsQuiet() {
        QFETCH(int, gameType);
        tav::runner::Generator generator(tav::runner::openingSeed(42, 0, 0));
        Position position = builtInMap(gameType);
        bool asked = false;
        for (int ply = 0; ply < 8; ++ply) {
            const QList<tav::runner::QuietMove> moves = tav::runner::quietSimpleMoves(position);
            QVERIFY(!moves.isEmpty());
            Position next = tav::runner::afterQuietMove(
                position, moves[tav::runner::uniformBelow(generator, moves.size())]);
            tav::logic::setContinueAnswerer([&asked](const QString&) {
                asked = true;
                return false;
            });
            tav::logic::checkMove(position, next); // throws on a refused move
            QVERIFY2(!asked, "the referee asked about an opening move");
            position = next;
        }
        tav::logic::setContinueAnswerer({});

        // The reader takes it as a player would find it.
        QTemporaryDir dir;
        QFile file(dir.filePath("matrix.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tav::match::positionFileText(position));
        file.close();
        const Position read = tav::logic::readPosition(file.fileName(), gameType);
        QCOMPARE(read.step, 9);
        QCOMPARE(read.state, int(tav::logic::AToMove));
        QCOMPARE(boardRows(read), boardRows(position));
    }

    // Figures worked out once; a library distribution or another generator would change them.
    void sameSeedSameOpenings() {
        tav::runner::Generator generator(tav::runner::mixSeed(7));
        QStringList draws;
        for (int i = 0; i < 8; ++i)
            draws.append(QString::number(tav::runner::uniformBelow(generator, 10)));
        // Worked with an independent mt19937_64 in a few lines of Python.
        QCOMPARE(draws.join(' '), QString("7 0 9 2 8 7 8 7"));

        tav::runner::Generator opening(tav::runner::openingSeed(7, 0, 0));
        QCOMPARE(boardRows(tav::runner::playOpening(builtInMap(1), 6, opening)),
                 QString("BBBB--11/22----A-/22-----A/-B------/----A---/------22/B-B---22/"
                         "11--AAAA"));
    }
};

QTEST_GUILESS_MAIN(OpeningsTest)
#include "openings_test.moc"
