/*
 * Builds the main window: score bar, log list, labelled 8 x 8 board, play button and result label,
 * plus the menu actions and the drawing object. The constructor must create stepTimer, the widgets
 * and gui before its final resetGUI, because resetGUI stops the timer and redraws through
 * reloadGUI. Disposing of the player process is shared by resetGUI and the destructor.
 */
#include "window/window.h"

#include "gui/field_widget.h"
#include "gui/qt_gui.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The longest a killed player process is waited for.
constexpr int processEndWaitMs = 30000;

QLabel* makeLabel(const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A coloured link that opens the program chooser of its side; the tooltip names the program.
QLabel* makeNameLabel(const QString& link, const QString& program) {
    // The link carries its own colour and href. linkActivated passes the href ("Red" or "Blue") to
    // chooseAexe or chooseBexe, which ignore it.
    QLabel* label = makeLabel(link, QFont("Calibri", 13));
    label->setTextFormat(Qt::RichText);
    label->setToolTip(program);
    return label;
}

QLabel* makeCoordinateLabel(QChar symbol) {
    auto* label = new QLabel(QString(symbol));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

Window::Window(QWidget* parent) : QMainWindow(parent) {
    // Created first, because resetGUI at the end of the constructor stops and disconnects it.
    stepTimer = new QTimer(this);
    // A coarse timer may fire up to 5 % early; the pause between turns is never shorter.
    stepTimer->setTimerType(Qt::PreciseTimer);

    const QFont timeFont("Calibri", 11);
    const QFont scoreFont("Calibri", 13);
    aTimeLabel = makeLabel(QString(), timeFont);
    aExePath = "A.exe";
    aNameLabel = makeNameLabel("<a href=Red><font color=#ff0000>Red</font></a>", aExePath);
    connect(aNameLabel, &QLabel::linkActivated, this, &Window::chooseAexe);
    aScoreLabel = makeLabel(QString(), scoreFont);
    auto* separatorLabel = new QLabel(":");
    separatorLabel->setAlignment(Qt::AlignCenter);
    separatorLabel->setMaximumWidth(3);
    bScoreLabel = makeLabel(QString(), scoreFont);
    bExePath = "B.exe";
    bNameLabel = makeNameLabel("<a href=Blue><font color=#0000ff>Blue</font></a>", bExePath);
    connect(bNameLabel, &QLabel::linkActivated, this, &Window::chooseBexe);
    bTimeLabel = makeLabel(QString(), timeFont);

    scoreBar = new QHBoxLayout;
    for (QLabel* label :
         {aTimeLabel, aNameLabel, aScoreLabel, separatorLabel, bScoreLabel, bNameLabel, bTimeLabel})
        scoreBar->addWidget(label);

    logList = new QListWidget;
    logList->setFixedWidth(110);
    connect(logList, &QListWidget::clicked, this, &Window::reloadGUIMod);
    // When logList is cleared, currentRowChanged sends -1, which reloadGUI takes as the latest
    // position. Other rows are passed on as history indices.
    connect(logList, &QListWidget::currentRowChanged, this, &Window::reloadGUI);

    boardGrid = new QGridLayout;
    fieldWidget = new FieldWidget;
    // The board spans grid rows and columns 1 to 8. Rows 0 and 9 carry the letters a to h, and
    // column 0 carries the digits counting down: grid row 1 gets '8', grid row 8 gets '1'.
    boardGrid->addWidget(fieldWidget, 1, 1, 8, 8);
    for (int row : {0, 9})
        for (int column = 0; column < 8; ++column)
            boardGrid->addWidget(makeCoordinateLabel(QChar('a' + column)), row, column + 1);
    for (int row = 0; row < 8; ++row)
        boardGrid->addWidget(makeCoordinateLabel(QChar('8' - row)), row + 1, 0);

    playButton = new QPushButton("Play");
    playButton->setEnabled(false);

    // Hidden by resetGUI and shown only after showResult has set real text.
    resultLabel = makeLabel("You shouldn't see this text!", QFont("Calibri", 14));

    topGrid = new QGridLayout;
    topGrid->addLayout(scoreBar, 1, 0, 1, 2);
    topGrid->addWidget(playButton, 1, 2, 1, 1);
    topGrid->addLayout(boardGrid, 2, 0, 1, 2);
    topGrid->addWidget(logList, 2, 2, 1, 1);
    mainLayout = new QVBoxLayout;
    mainLayout->addLayout(topGrid);
    mainLayout->addWidget(resultLabel);

    createActions();
    createMenus();

    // The shared drawing object. Team 0 comes from 'A' cells and team 1 from 'B' cells, so A is
    // drawn red and B blue. fieldWidget holds the same pointer.
    gui = dynamic_cast<tav::gui::TAVQtGuiImpl*>(tav::gui::createQtGui());
    if (gui) {
        gui->widget = fieldWidget;
        gui->teamColors.insert({0, QColor(Qt::red)});
        gui->teamColors.insert({1, QColor(Qt::blue)});
    }
    fieldWidget->gui = gui;

    auto* central = new QWidget;
    setCentralWidget(central);
    central->setLayout(mainLayout);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The top-left is placed 120 px left of and 200 px above the screen centre. On a 1920 x
        // 1080 screen at 0,0 the centre is (959, 539), so the top-left goes to (839, 339).
        const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
        move(centre - QPoint(120, 200));
    }

    QIcon icon;
    icon.addFile(":/res/tray.png", QSize(16, 16));
    icon.addFile(":/res/app.png", QSize(32, 32));
    setWindowIcon(icon);
    setWindowTitle(tr("TAV Board"));

    resetGUI();
}

Window::~Window() {
    // The player process goes first. fieldWidget's pointer is cleared before the delete, so the
    // widget keeps no pointer to the freed object.
    disposeOfPlayerProcess();
    fieldWidget->gui = nullptr;
    delete gui;
}

void Window::createActions() {
    newGameAction = new QAction(QIcon(":/res/new.png"), tr("&New game..."), this);
    newGameAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_N));
    loadMapAction = new QAction(QIcon(":/res/load.png"), tr("&Load map..."), this);
    loadMapAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_L));
    quitAction = new QAction(QIcon(":/res/exit.png"), tr("&Quit"), this);
    quitAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));

    connect(newGameAction, &QAction::triggered, this, &Window::newGame);
    connect(loadMapAction, &QAction::triggered, this, &Window::loadGame);
    // Quit ends the event loop. main then returns, and destroying its Window disposes of any
    // running player process.
    connect(quitAction, &QAction::triggered, qApp, &QApplication::quit);
}

void Window::createMenus() {
    QMenu* menu = menuBar()->addMenu("Main");
    menu->addAction(newGameAction);
    menu->addAction(loadMapAction);
    menu->addSeparator();
    menu->addAction(quitAction);
}

void Window::disposeOfPlayerProcess() {
    // Runs before the null check, so the process group is ended whether or not a QProcess object
    // is still held.
    endPlayerProcessTree();
    if (!playerProcess)
        return;
    playerProcess->kill();
    // The wait puts the delete after the process has ended or after the 30 s limit has passed.
    playerProcess->waitForFinished(processEndWaitMs);
    delete playerProcess;
    playerProcess = nullptr;
}

void Window::resetGUI() {
    // Stops a pending step and unhooks the button, so no queued beginStep or Pause click acts on
    // the game being discarded.
    stepTimer->disconnect();
    stepTimer->stop();
    playButton->disconnect();

    disposeOfPlayerProcess();

    matchRunning = false;
    resultLabel->hide();
    // With history empty, the next updatePosition treats its read as the start: it adds the start
    // row and begins a new game record.
    history.clear();
    logList->clear();

    playButton->setText("Play");
    playButton->setEnabled(false);

    // The log list is matched to the board's height. The window is then shrunk to its content and
    // locked at that size.
    logList->setFixedHeight(fieldWidget->height());
    centralWidget()->adjustSize();
    adjustSize();
    setFixedSize(width(), height());

    // History is empty here, so this shows the blank board.
    reloadGUI(-1);
}
