#pragma once

#include "core/game_record.h"
#include "core/output_capture.h"
#include "logic/position.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QModelIndex>
#include <QString>

#include <optional>
#include <vector>

class FieldWidget;
class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QProcess;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tav::gui {
class TAVQtGuiImpl;
}

// The one window of the board program and the home of all match state.
class Window : public QMainWindow {
    Q_OBJECT

public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

public slots:
    void chooseAexe(QString);
    void chooseBexe(QString);
    void newGame();
    void loadGame();

private slots:
    void beginStep();
    void endStep(int flag = 0);
    bool updatePosition();
    bool updateLog();
    void stopUpdatingLog();
    void endUpdatingLog();
    void showResult(QString result);
    void walkover(char winner, QString reason);
    void resetGUI();
    void reloadGUI(int showStep = -1);
    void reloadGUIMod(QModelIndex index);

private:
    void createActions();
    void createMenus();
    // Removes the old working file and puts `source` in its place; false when the old one stays.
    bool replaceWorkingFile(const QString& source);
    // Lets the user pick a side's program; a cancelled dialog changes nothing.
    void choosePlayerProgram(QString& programPath, QLabel* nameLabel);
    // Ends the player process of a timed-out turn and waits until it is gone.
    void disposeOfPlayerProcess();
    // Ends and reaps whatever the last turn's program left running.
    void endPlayerProcessTree();
    // Adds a row to the move log and keeps the newest row in sight.
    void addLogRow(const QString& text);
    // Starts the players' log and the game record afresh for a game whose first position
    // has just been read.
    void startGameRecord();
    // Writes the ended turn's heading and its held output to the players' log.
    void logTurnOutput(std::optional<int> killedAfterMs = std::nullopt);
    // Adds the judged turn to the game record, and writes the record once the match is over.
    void recordTurn();

    QString aExePath;
    QString bExePath;
    tav::gui::TAVQtGuiImpl* gui = nullptr;
    std::vector<tav::logic::Position> history;
    int gameType = 0;
    bool matchRunning = false;
    QTimer* stepTimer = nullptr;
    QProcess* playerProcess = nullptr;
    qint64 playerGroup = 0; // process group of the last turn's program, 0 once ended
    // What the players printed in this game, turn by turn, beside the working file.
    tav::match::OutputCapture playersLog{"players.log"};
    // The game as the headless runner records its games, written when the match ends.
    tav::match::GameRecord gameRecord;
    tav::match::TurnRecord turn; // the turn in progress
    QElapsedTimer turnClock;
    QString gameStart; // where the game's first position came from: "map N" or a file's path
    QVBoxLayout* mainLayout = nullptr;
    QGridLayout* topGrid = nullptr;
    QHBoxLayout* scoreBar = nullptr;
    QLabel* aTimeLabel = nullptr;
    QLabel* aNameLabel = nullptr;
    QLabel* aScoreLabel = nullptr;
    QLabel* bScoreLabel = nullptr;
    QLabel* bNameLabel = nullptr;
    QLabel* bTimeLabel = nullptr;
    QPushButton* playButton = nullptr;
    QGridLayout* boardGrid = nullptr;
    FieldWidget* fieldWidget = nullptr;
    QListWidget* logList = nullptr;
    QLabel* resultLabel = nullptr;
    QAction* newGameAction = nullptr;
    QAction* loadMapAction = nullptr;
    QAction* quitAction = nullptr;

    // Tests look at the match state through this.
    friend struct WindowAccess;
};
