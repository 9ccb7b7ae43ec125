/*
 * Plays one whole match through the window and checks what it leaves behind. It copies the
 * autoplayer binary twice as A.exe and B.exe into a temporary working folder, chooses game type 1
 * in the new-game dialog, presses Play and runs each due turn at once until the result label
 * appears. It then checks four things: no continue question and no other modal box came up, the
 * result is one of the known texts, the log and the history agree entry by entry, and
 * last-game.json holds the same log, result, start and number of positions. The continue answerer
 * is installed before the window is created and cleared at the end.
 */
#include "core/game_record.h"
#include "logic/confirm.h"
#include "window_access.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// These are the texts the result label may end on. The last one, the turns-limit draw, is the only
// result whose final log row is not required to end in '#' or '='.
const QStringList results = {"Draw game!", "Player A wins the game!", "Player B wins the game!",
                             "Turns limit reached. Draw game!"};

} // namespace

class WholeMatchTest : public QObject {
    Q_OBJECT

private slots:
    void samplePlayersPlayTheFirstMapToItsEnd();
};

void WholeMatchTest::samplePlayersPlayTheFirstMapToItsEnd() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // With the temporary folder as the working directory, the relative names A.exe, B.exe and
    // last-game.json used below all resolve inside it.
    QVERIFY(QDir::setCurrent(folder.path()));
    for (const char* name : {"A.exe", "B.exe"}) {
        // Both sides get a copy of the same binary, named by the AUTOPLAYER_PATH macro.
        QVERIFY(QFile::copy(AUTOPLAYER_PATH, name));
        QVERIFY(
            QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Every move must pass the referee and the reader as it is: no question may be asked.
    QStringList questions;
    // The answerer refuses every question and records it. A doubtful move is therefore rejected
    // and listed by the check after the match instead of blocking the run on a box.
    tav::logic::setContinueAnswerer([&](const QString& message) {
        questions << message;
        return false;
    });

    Window window;
    WindowAccess inspector{window};

    // New game, type 1, as a user would choose it; any other box is recorded and closed.
    QStringList otherBoxes;
    // The new-game action opens a modal input dialog and blocks inside trigger(). This timer fires
    // from that dialog's event loop every 20 ms, which is how the dialog gets answered.
    QTimer boxWatcher;
    connect(&boxWatcher, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QInputDialog*>(modal)) {
            // The value 1 picked here is checked afterwards both as the game type and as the
            // record's start "map 1".
            dialog->setIntValue(1);
            dialog->accept();
        } else {
            otherBoxes << modal->windowTitle();
            modal->close();
        }
    });
    boxWatcher.start(20);
    window.show();
    // The watcher must already be running here, since trigger() returns only once the dialog has
    // been answered.
    inspector.newGameAction()->trigger();
    QCOMPARE(inspector.gameType(), 1);
    // Before Play, the fresh game's history holds a single entry: its start.
    QCOMPARE(inspector.history().size(), std::size_t(1));
    QVERIFY(inspector.playButton()->isEnabled());

    inspector.playButton()->click();
    // The 666 ms between turns is only a pause for the eye: start each turn as soon as it is due.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // When the step timer is armed, beginStep() runs the turn now instead of waiting out
            // the interval. QTRY_VERIFY_WITH_TIMEOUT re-evaluates this lambda until the result
            // label shows or 240 s pass.
            if (inspector.stepTimer()->isActive())
                inspector.beginStep();
            return inspector.resultLabel()->isVisible();
        }(),
        240000);

    QVERIFY2(questions.isEmpty(), qPrintable(questions.join(", ")));
    QVERIFY2(otherBoxes.isEmpty(), qPrintable(otherBoxes.join(", ")));
    QVERIFY2(results.contains(inspector.resultLabel()->text()),
             qPrintable(inspector.resultLabel()->text()));

    const auto& history = inspector.history();
    QListWidget* log = inspector.logList();
    // Log rows and history entries correspond one to one. Entry 0 is the start, so the loop begins
    // at 1: each later entry's step must be the previous one plus one, and its row must not
    // contain "w.o.".
    QCOMPARE(std::size_t(log->count()), history.size());
    for (std::size_t entry = 1; entry < history.size(); ++entry) {
        QCOMPARE(history[entry].step, history[entry - 1].step + 1);
        QVERIFY2(!log->item(int(entry))->text().contains("w.o."),
                 qPrintable(log->item(int(entry))->text()));
    }
    if (inspector.resultLabel()->text() != results.last()) {
        const QString lastRow = log->item(log->count() - 1)->text();
        QVERIFY2(lastRow.endsWith('#') || lastRow.endsWith('='), qPrintable(lastRow));
    }
    // One is subtracted because the first row is the start, not a move.
    qInfo("%d moves, %s", log->count() - 1, qPrintable(inspector.resultLabel()->text()));

    // The board's record of the match says what the window showed, in the runner's format.
    QString error;
    // Both readers report failure through `error`, which the checks print. The file is looked up
    // in the current directory, which is the temporary folder.
    const std::optional<QJsonObject> json = tav::match::readJsonFile("last-game.json", &error);
    QVERIFY2(json, qPrintable(error));
    const std::optional<tav::match::GameRecord> record =
        tav::match::gameRecordFromJson(*json, &error);
    QVERIFY2(record, qPrintable(error));
    QStringList rows;
    for (int row = 0; row < log->count(); ++row)
        rows << log->item(row)->text();
    // The record must repeat the log rows verbatim, and hold one position per history entry.
    QCOMPARE(record->log, rows);
    QCOMPARE(record->resultText, inspector.resultLabel()->text());
    QCOMPARE(record->start, QString("map 1"));
    QCOMPARE(std::size_t(record->positions.size()), history.size());
    // This is cleared because the lambda captures the local `questions` by reference, and nothing
    // later in the process may call it.
    tav::logic::setContinueAnswerer({});
}

QTEST_MAIN(WholeMatchTest)
#include "whole_match_test.moc"
