/*
 * Checks that outputOfTurns cuts a side's captured output back into one piece per turn. Each data
 * row gives a cap, the steps of the turns, what was printed in each turn and the pieces expected
 * back. splitsByTurn writes the file through OutputCapture, calling beginTurn with turnHeading
 * before each append. It then reads the file back and compares the split.
 */
#include "core/output_capture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tav::match;

// A side's output file is cut back into its turns by the headings the capture wrote. The file
// is written here by the capture itself, so the two stay in step.
class OutputTurnsTest : public QObject {
    Q_OBJECT

private slots:
    // The rows cover empty turns, text without a line end, text that imitates a heading, and the
    // cap cutting the output short.
    void splitsByTurn_data() {
        // Each turn's step and what the program printed in it, under the capture's cap.
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QByteArrayList>("printed");
        QTest::addColumn<QByteArrayList>("expected");
        // Rows with this cap print only a few bytes, so they expect nothing to be cut.
        const qint64 large = OutputCapture::defaultCap;
        QTest::newRow("each turn gets the text after its own heading")
            << large << QList<int>{1, 3, 5} << QByteArrayList{"one\n", "three\n", "five\n"}
            << QByteArrayList{"one\n", "three\n", "five\n"};
        QTest::newRow("a silent turn is empty, not the next turn's text")
            << large << QList<int>{2, 4, 6} << QByteArrayList{"two\n", "", "six\n"}
            << QByteArrayList{"two\n", "", "six\n"};
        QTest::newRow("text without a line end stops at the next heading")
            << large << QList<int>{1, 3} << QByteArrayList{"thinking", "done"}
            << QByteArrayList{"thinking", "done"};
        // The first turn prints a line shaped like the heading for step 5, yet it stays in turn
        // 1's piece and turn 5 gets only its own text.
        QTest::newRow("a heading printed for a later turn stays in the turn that printed it")
            << large << QList<int>{1, 3, 5}
            << QByteArrayList{"--- turn at step 5 ---\nfake\n", "three\n", "five\n"}
            << QByteArrayList{"--- turn at step 5 ---\nfake\n", "three\n", "five\n"};
        // With a cap of 20, the first turn's 30 bytes keep only 20, followed by the cut notice.
        // Turns 3 and 5 come back empty although they printed.
        QTest::newRow("turns after the output was cut are empty")
            << qint64(20) << QList<int>{1, 3, 5}
            << QByteArrayList{QByteArray(30, 'x'), "three", "five"}
            << QByteArrayList{QByteArray(20, 'x') +
                                  "\n--- output cut here: more than 20 bytes in this game ---\n",
                              "", ""};
    }

    void splitsByTurn() {
        QFETCH(qint64, cap);
        QFETCH(QList<int>, steps);
        QFETCH(QByteArrayList, printed);
        QFETCH(QByteArrayList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("A.output.txt");
        {
            OutputCapture capture(path, cap);
            // steps and printed are indexed together, so each row must give them the same length.
            for (qsizetype turn = 0; turn < steps.size(); ++turn) {
                capture.beginTurn(turnHeading(steps[turn]));
                capture.append(printed[turn]);
            }
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The same steps go to outputOfTurns, and its list is compared in order with expected.
        QCOMPARE(tav::match::outputOfTurns(file.readAll(), steps), expected);
    }
};

QTEST_GUILESS_MAIN(OutputTurnsTest)
#include "output_turns_test.moc"
