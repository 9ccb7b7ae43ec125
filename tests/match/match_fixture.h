#pragma once

#include "modal_answerer.h"
#include "player_folder.h"
#include "question_answerer.h"
#include "window_access.h"

#include <QByteArray>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <memory>

// One shown window working in its own scratch folder, with the rules' questions and every
// modal box answered by the test.
class MatchFixture {
public:
    MatchFixture();
    ~MatchFixture();

    WindowAccess inspect() { return WindowAccess{*window}; }

    // Puts `position` into the working file and starts a game on it the way game setup does.
    void startFrom(const QByteArray& position, int gameType);

    // The match state as the user meets it: button text and whether it can be clicked, the
    // step timer, and whether a match is under way.
    QString controls();
    QStringList logRows();
    // Side A's time, side A's score, side B's score, side B's time, as the labels show them.
    QStringList labels();
    void setAProgram(const QString& body, bool runnable = true) {
        folder.writeProgram("A.exe", body, runnable);
    }
    void setBProgram(const QString& body) { folder.writeProgram("B.exe", body); }

    // Destroyed in reverse: the window goes first, the folder (and the way back) last.
    PlayerFolder folder;
    QuestionAnswerer questions;
    ModalAnswerer modals;
    std::unique_ptr<Window> window;
};

// What MatchFixture::controls() reads in each state of a match.
namespace states {
inline const QString noGame = "\"Play\", disabled, no timer, no match running";
inline const QString ready = "\"Play\", enabled, no timer, no match running";
inline const QString running = "\"Running...\", disabled, no timer, match running";
inline const QString betweenTurns = "\"Pause\", enabled, timer 666 ms, match running";
inline const QString paused = "\"Unpause\", enabled, no timer, match running";
// As no game, but with the result shown.
inline const QString finished = noGame;
} // namespace states

// Fails the running test when a box came that nobody expected or an expected one never came.
void verifyBoxesAnswered(const ModalAnswerer& modals);

// Base of the match suites: every test function gets a fresh fixture and must have answered
// every box by its end.
class MatchTestCase : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<MatchFixture> fixture;

    QPushButton* button() { return fixture->inspect().playButton(); }

private slots:
    void init();
    void cleanup();
};
