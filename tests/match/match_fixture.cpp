/*
 * Sets up one shown Window per test and reads its state back as plain strings: the play controls,
 * the log rows, and the score and time labels. WindowAccess, got from inspect(), reaches the
 * window's inner widgets and fields. MatchTestCase builds a fresh fixture in init and checks that
 * its folder is the current directory. In cleanup it requires every queued dialog answer to have
 * been used, with none unexpected, before the window goes.
 */
#include "match_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

MatchFixture::MatchFixture() : window(std::make_unique<Window>()) {
    window->show();
}

MatchFixture::~MatchFixture() = default;

// gameType is set through the reference WindowAccess returns, then the GUI is reset and the
// position is read from the matrix.txt just written.
void MatchFixture::startFrom(const QByteArray& position, int gameType) {
    folder.write("matrix.txt", position);
    WindowAccess in = inspect();
    in.gameType() = gameType;
    in.resetGUI();
    in.updatePosition();
}

// Four facts are joined into one string, so a single QCOMPARE against a states constant checks
// them all; a repeating timer adds " repeating" after its interval.
QString MatchFixture::controls() {
    WindowAccess in = inspect();
    const QTimer* timer = in.stepTimer();
    QString timerState = "no timer";
    if (timer->isActive())
        timerState = QString("timer %1 ms%2")
                         .arg(timer->interval())
                         .arg(timer->isSingleShot() ? "" : " repeating");
    return QStringList{'"' + in.playButton()->text() + '"',
                       in.playButton()->isEnabled() ? "enabled" : "disabled", timerState,
                       in.matchRunning() ? "match running" : "no match running"}
        .join(", ");
}

QStringList MatchFixture::logRows() {
    QStringList rows;
    const QListWidget* log = inspect().logList();
    for (int i = 0; i < log->count(); ++i)
        rows << log->item(i)->text();
    return rows;
}

QStringList MatchFixture::labels() {
    WindowAccess in = inspect();
    return {in.aTimeLabel()->text(), in.aScoreLabel()->text(), in.bScoreLabel()->text(),
            in.bTimeLabel()->text()};
}

void verifyBoxesAnswered(const ModalAnswerer& modals) {
    QVERIFY2(modals.unexpected().isEmpty(), qPrintable(modals.unexpected().join("; ")));
    QCOMPARE(modals.pending(), 0);
}

void MatchTestCase::init() {
    fixture = std::make_unique<MatchFixture>();
    QVERIFY(fixture->folder.isCurrent());
}

void MatchTestCase::cleanup() {
    // The answers are checked before the fixture is destroyed, so a leftover expectation fails the
    // test that queued it.
    verifyBoxesAnswered(fixture->modals);
    fixture.reset();
}
