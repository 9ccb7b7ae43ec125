#include "match_fixture.h"
#include "shuttle_game.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The pause between a move row and the start of the next turn.
constexpr qint64 pauseNs = 666'000'000;

// One pause between two turns, in nanoseconds.
struct Pause {
    qint64 afterRow;     // since the move row entered the log
    qint64 pauseOffered; // since the button first read "Pause"
};

// Measures each pause on the monotonic clock the event loop's timers run on, from the moment a
// row enters the log, and from the moment the button offers "Pause", to the first event the
// button gets once it reads "Running..." again, which comes as the next turn starts its program
// (disabling the button sends one at once). The row itself is added while the button still
// reads "Running..." for the turn that made it.
class PauseClock : public QObject {
public:
    PauseClock(QListWidget& log, QPushButton& button) : button(button) {
        connect(log.model(), &QAbstractItemModel::rowsInserted, this, [this] {
            sinceRow.start();
            sincePauseOffered.invalidate();
        });
        button.installEventFilter(this);
    }

    QList<Pause> pauses;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &button && sinceRow.isValid()) {
            if (button.text() == "Pause" && !sincePauseOffered.isValid()) {
                sincePauseOffered.start();
            } else if (button.text() == "Running..." && sincePauseOffered.isValid()) {
                pauses << Pause{sinceRow.nsecsElapsed(), sincePauseOffered.nsecsElapsed()};
                sinceRow.invalidate();
                sincePauseOffered.invalidate();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton& button;
    QElapsedTimer sinceRow;
    QElapsedTimer sincePauseOffered;
};

} // namespace

// The next turn never starts before the user has had the whole pause to see the move and to
// press Pause: a coarse timer would fire up to 5 % early.
class TurnPauseTest : public MatchTestCase {
    Q_OBJECT

private slots:
    void nextTurnWaitsTheWholePause() {
        constexpr int moves = 10;
        startShuttleGame(*fixture, moves);
        PauseClock clock(*fixture->inspect().logList(), *button());

        button()->click();
        QTRY_COMPARE_WITH_TIMEOUT(fixture->logRows().size(), moves + 1, 60000);
        button()->click();
        QCOMPARE(fixture->controls(), states::paused);

        // Every move but the last was followed by a pause and a turn. Pause is offered only
        // once the row is in, so its time is the shorter one and the closer to the timer's.
        QCOMPARE(clock.pauses.size(), moves - 1);
        for (const Pause& pause : clock.pauses) {
            const QString times = QString("%1 ns after the row, %2 ns after Pause was offered")
                                      .arg(pause.afterRow)
                                      .arg(pause.pauseOffered);
            QVERIFY2(pause.afterRow >= pauseNs, qPrintable(times));
            QVERIFY2(pause.pauseOffered >= pauseNs, qPrintable(times));
        }
    }
};

QTEST_MAIN(TurnPauseTest)
#include "turn_pause_test.moc"
