/*
 * Gives tests a thin view onto a Window without copying anything. Each accessor hands back the
 * window's own member, by reference where a test may assign to it. Each forwarding method calls
 * the window's method of the same name with its arguments unchanged, so every call sees and
 * changes the window's current state.
 */
#pragma once

#include "window/window.h"

// Opens the window's members and private slots to the tests.
struct WindowAccess {
    // Bound when the view is made and never reseated, so the view must not outlive the Window;
    // WindowTest builds a fresh one through inspect() for each use.
    Window& window;

    // Returned by reference: assigning through it changes the path the window itself holds.
    QString& aExePath() { return window.aExePath; }
    QString& bExePath() { return window.bExePath; }
    tav::gui::TAVQtGuiImpl* gui() { return window.gui; }
    std::vector<tav::logic::Position>& history() { return window.history; }
    int& gameType() { return window.gameType; }
    bool& matchRunning() { return window.matchRunning; }
    QTimer* stepTimer() { return window.stepTimer; }
    // A reference to the pointer, so a test can put in or clear the process the window sees, not
    // only read it.
    QProcess*& playerProcess() { return window.playerProcess; }
    QLabel* aTimeLabel() { return window.aTimeLabel; }
    QLabel* aNameLabel() { return window.aNameLabel; }
    QLabel* aScoreLabel() { return window.aScoreLabel; }
    QLabel* bScoreLabel() { return window.bScoreLabel; }
    QLabel* bNameLabel() { return window.bNameLabel; }
    QLabel* bTimeLabel() { return window.bTimeLabel; }
    QPushButton* playButton() { return window.playButton; }
    QGridLayout* boardGrid() { return window.boardGrid; }
    QGridLayout* topGrid() { return window.topGrid; }
    QHBoxLayout* scoreBar() { return window.scoreBar; }
    FieldWidget* fieldWidget() { return window.fieldWidget; }
    QListWidget* logList() { return window.logList; }
    QLabel* resultLabel() { return window.resultLabel; }
    QAction* newGameAction() { return window.newGameAction; }
    QAction* loadMapAction() { return window.loadMapAction; }
    QAction* quitAction() { return window.quitAction; }

    // These only forward. They add no checks, so calling them in an order the window would not use
    // is up to the test.
    void beginStep() { window.beginStep(); }
    void endStep(int flag = 0) { window.endStep(flag); }
    bool updatePosition() { return window.updatePosition(); }
    bool updateLog() { return window.updateLog(); }
    void stopUpdatingLog() { window.stopUpdatingLog(); }
    void endUpdatingLog() { window.endUpdatingLog(); }
    void showResult(const QString& result) { window.showResult(result); }
    void walkover(char winner, const QString& reason) { window.walkover(winner, reason); }
    void resetGUI() { window.resetGUI(); }
    void reloadGUI(int showStep = -1) { window.reloadGUI(showStep); }
    void reloadGUIMod(const QModelIndex& index) { window.reloadGUIMod(index); }
};
