/*
 * Drives the window's new-game, load-map and program-chooser actions with scripted dialog answers.
 * Each test then checks the dialogs shown, the working file matrix.txt in the test folder, the
 * game history, the log rows and the control state. Each test queues its expected dialogs on
 * fixture->modals in the order the window opens them, and the fixture's cleanup fails the test if
 * one was left over or an unexpected one came. Position texts are built by positionFile from board
 * rows; the helpers at the top give the built-in map bytes and the board for each game type.
 */
#include "match_fixture.h"
#include "positions.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// An unreadable resource gives an empty array, which then cannot equal the copied working file.
QByteArray builtInMap(int type) {
    QFile map(QString(":res/%1.txt").arg(type));
    return map.open(QIODevice::ReadOnly) ? map.readAll() : QByteArray();
}

// Any type other than 1 or 2 falls to the third map.
QStringList builtInBoard(int type) {
    switch (type) {
    case 1:
        return boards::firstMap();
    case 2:
        return boards::secondMap();
    default:
        return boards::thirdMap();
    }
}

// Each position text is a header such as "A 1 U", whose number is the step, and one "score time"
// line per side. aMovedB1B2 and aMovedF7E5 are what side A's program writes after its first move:
// step 2, with A's time down from 30.0 to 29.5.
const QByteArray secondMap = positionFile("A 1 U", "0 30.0", "0 30.0", boards::secondMap());
const QByteArray aMovedB1B2 = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterB1B2());
const QByteArray firstMap = firstMapWithTimeA("30.0");
const QByteArray aMovedF7E5 = positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7E5());

// Side B's reply to b1b2: a8a7, on a board that still has its block cells.
QByteArray bMovedA8A7() {
    // Row 0 is the 8 row and row 1 the 7 row, so clearing a8 and putting B on a7 makes the move
    // a8a7. The other rows, block cells included, stay as they were after b1b2. B's time drops to
    // 29.0 and the step goes to 3.
    QStringList rows = boards::afterB1B2();
    rows[0] = "-BBB----";
    rows[1] = "B-------";
    return positionFile("A 3 U", "0 29.5", "0 29.0", rows);
}

} // namespace

// Choosing the game type, the map and the player programs, with the dialogs answered for real.
class GameSetupTest : public MatchTestCase {
    Q_OBJECT

    // A match of the second game type, paused after side A's first move.
    void pauseSecondTypeMatch() {
        // The first click plays side A's turn, which the script makes b1b2; the second click
        // pauses before B's turn.
        fixture->setAProgram(players::writes(aMovedB1B2));
        fixture->startFrom(secondMap, 2);
        button()->click();
        button()->click();
        QCOMPARE(fixture->controls(), states::paused);
    }

    void verifyErrorBox(const SeenBox& seen, const QString& title, const QString& text) {
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.parent, fixture->window.get());
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

private slots:
    // Both menu entries open the same game-type box and differ only in its title.
    void menuEntryAsksForGameType_data() {
        QTest::addColumn<bool>("loadMap");
        QTest::addColumn<QString>("title");
        QTest::newRow("new game entry") << false << "New game";
        QTest::newRow("load map entry") << true << "Load map";
    }

    void menuEntryAsksForGameType() {
        QFETCH(bool, loadMap);
        QFETCH(QString, title);
        SeenGameTypeBox seen;
        // The cancel is the only answer queued, so any further box the action opened would be
        // reported as unexpected at cleanup.
        fixture->modals.expect(cancelGameType(&seen));
        WindowAccess in = fixture->inspect();

        (loadMap ? in.loadMapAction() : in.newGameAction())->trigger();

        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.label, QString("Select game type:"));
        QCOMPARE(seen.parent, fixture->window.get());
        QCOMPARE(seen.value, 1);
        QCOMPARE(seen.minimum, 1);
        QCOMPARE(seen.maximum, 3);
        QCOMPARE(seen.step, 1);
        // Cancelled: no working file, no game.
        QVERIFY(!QFile::exists("matrix.txt"));
        QVERIFY(in.history().empty());
        QCOMPARE(fixture->controls(), states::noGame);
    }

    // oldMode is octal Unix permissions: 0600 is owner read and write, 0444 read-only for all.
    void newGameCopiesBuiltInMap_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("oldFile");
        QTest::addColumn<int>("oldMode");
        QTest::newRow("type 1, no working file yet") << 1 << QByteArray() << 0;
        QTest::newRow("type 2 replaces an old working file") << 2 << QByteArray("old") << 0600;
        QTest::newRow("type 3 replaces a read-only old file") << 3 << QByteArray("old") << 0444;
    }

    void newGameCopiesBuiltInMap() {
        QFETCH(int, type);
        QFETCH(QByteArray, oldFile);
        QFETCH(int, oldMode);
        // QByteArray() is null while QByteArray("old") is not, which is how the first row skips
        // creating an old file.
        if (!oldFile.isNull()) {
            fixture->folder.write("matrix.txt", oldFile);
            fixture->folder.setMode("matrix.txt", unsigned(oldMode));
        }
        fixture->modals.expect(chooseGameType(type));

        // A new game opens no file dialog, so the type box is the only answer queued.
        fixture->window->newGame();

        QCOMPARE(fixture->folder.read("matrix.txt"), builtInMap(type));
        // The resource's own read-only bits must not stick: the players rewrite the file.
        QCOMPARE(fixture->folder.mode("matrix.txt"), 0600u);
        WindowAccess in = fixture->inspect();
        QCOMPARE(in.gameType(), type);
        QCOMPARE(in.history().size(), 1u);
        QCOMPARE(in.history().front().board, boardOf(builtInBoard(type)));
        // A fresh map at step 1 with A to move logs its start as "0. ... start".
        QCOMPARE(fixture->logRows(), QStringList{"0. ... start"});
        QCOMPARE(fixture->controls(), states::ready);
    }

    void loadGameCopiesChosenMap() {
        // An old working file is present, so the load has to replace it with the chosen map's
        // bytes while the map file itself stays as it was.
        fixture->folder.write("matrix.txt", "old");
        fixture->folder.write("maps/opening.txt", aMovedB1B2);
        SeenGameTypeBox typeBox;
        SeenFileDialog fileDialog;
        fixture->modals.expect(chooseGameType(2, &typeBox));
        fixture->modals.expect(chooseFile(fixture->folder.path("maps/opening.txt"), &fileDialog));

        fixture->window->loadGame();

        QCOMPARE(typeBox.title, QString("Load map"));
        QCOMPARE(fileDialog.count, 1);
        QCOMPARE(fileDialog.caption, QString("Open file"));
        QCOMPARE(fileDialog.filters, QStringList{"*.txt"});
        QCOMPARE(fileDialog.parent, fixture->window.get());
        QCOMPARE(QFileInfo(fileDialog.directory), QFileInfo(QDir::currentPath()));
        QCOMPARE(fixture->folder.read("matrix.txt"), aMovedB1B2);
        QCOMPARE(fixture->folder.mode("matrix.txt"), 0600u);
        QCOMPARE(fixture->folder.read("maps/opening.txt"), aMovedB1B2);
        WindowAccess in = fixture->inspect();
        QCOMPARE(in.gameType(), 2);
        QCOMPARE(in.history().size(), 1u);
        QCOMPARE(in.history().front().board, boardOf(boards::afterB1B2()));
        // The loaded position is at step 2 with B to move, and its start row has no "..." mark.
        QCOMPARE(fixture->logRows(), QStringList{"0. start"});
        QCOMPARE(fixture->controls(), states::ready);
    }

    void userMapBehindALinkedWorkingFileIsNeverWritten_data() {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("the map the link points to") << "maps/mine.txt";
        QTest::newRow("the linked working file by its own path") << "matrix.txt";
    }

    void userMapBehindALinkedWorkingFileIsNeverWritten() {
        QFETCH(QString, chosen);
        fixture->folder.write("maps/mine.txt", firstMap);
        // matrix.txt is made a symbolic link to the user's map, so writing through it would change
        // the map; both rows pick a path that ends at that same map file.
        QVERIFY(QFile::link("maps/mine.txt", "matrix.txt"));
        fixture->setAProgram(players::writes(aMovedF7E5));
        fixture->modals.expect(chooseGameType(1));
        fixture->modals.expect(chooseFile(QDir::currentPath() + '/' + chosen));

        fixture->window->loadGame();
        // The click runs A's turn, whose program writes aMovedF7E5 into the working file.
        button()->click();

        QCOMPARE(fixture->logRows(), QStringList({"0. ... start", "1. f7e5"}));
        // The link has been replaced by a plain file holding the move, while the map it pointed to
        // still holds firstMap.
        QVERIFY(!QFileInfo("matrix.txt").isSymLink());
        QCOMPARE(fixture->folder.read("matrix.txt"), aMovedF7E5);
        QCOMPARE(fixture->folder.read("maps/mine.txt"), firstMap);
    }

    void loadWorkingFileItself_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<unsigned>("mode");
        // Chosen by its own path it stays as it is; reached otherwise it is read before the
        // old working file goes, so the map survives and is written back as any loaded map.
        QTest::newRow("by its own path") << "matrix.txt" << 0644u;
        QTest::newRow("through a link to the folder") << "here/matrix.txt" << 0600u;
        QTest::newRow("through a link to the file") << "maps/current.txt" << 0600u;
    }

    void loadWorkingFileItself() {
        QFETCH(QString, chosen);
        // Three ways to reach matrix.txt: its own path, here/matrix.txt through the link "here" to
        // the folder itself, and maps/current.txt, whose relative target ../matrix.txt resolves
        // from maps/.
        QVERIFY(QFile::link(".", "here"));
        QVERIFY(QDir().mkpath("maps"));
        QVERIFY(QFile::link("../matrix.txt", "maps/current.txt"));
        // A mid-game position at step 5, with A at score 2 and time 12.5 and B at score 1 and time
        // 7.25.
        const QByteArray middle = positionFile("A 5 U", "2 12.5", "1 7.25", boards::afterE5F3());
        fixture->folder.write("matrix.txt", middle);
        fixture->folder.setMode("matrix.txt", 0644);
        fixture->modals.expect(chooseGameType(1));
        fixture->modals.expect(chooseFile(QDir::currentPath() + '/' + chosen));

        fixture->window->loadGame();

        QCOMPARE(fixture->folder.read("matrix.txt"), middle);
        QTEST(fixture->folder.mode("matrix.txt"), "mode");
        QCOMPARE(fixture->inspect().history().size(), 1u);
        QCOMPARE(fixture->inspect().history().front().step, 5);
        // Step 5 with A to move is numbered 2 in the log and gets the "..." mark.
        QCOMPARE(fixture->logRows(), QStringList{"2. ... start"});
        // The labels run A time, A score, B score, B time, and times show two decimals: 12.5
        // becomes "12.50".
        QCOMPARE(fixture->labels(), QStringList({"12.50", "2", "1", "7.25"}));
        QCOMPARE(fixture->controls(), states::ready);
    }

    void mapNotSuitingGameType() {
        // The type-3 map is loaded as type 1, which the reader refuses with "Asterisks detected".
        fixture->folder.write("maps/stars.txt", builtInMap(3));
        SeenBox seen;
        fixture->modals.expect(chooseGameType(1));
        fixture->modals.expect(chooseFile(fixture->folder.path("maps/stars.txt")));
        fixture->modals.expect(clickOk(&seen));

        fixture->window->loadGame();

        verifyErrorBox(seen, "Error loading map", "Asterisks detected");
        // The map is copied into matrix.txt before the check, so the working file keeps the
        // refused map, the chosen type 1 is kept, and no game starts.
        QCOMPARE(fixture->folder.read("matrix.txt"), builtInMap(3));
        QCOMPARE(fixture->inspect().gameType(), 1);
        QVERIFY(fixture->inspect().history().empty());
        QVERIFY(fixture->logRows().isEmpty());
        QCOMPARE(fixture->controls(), states::noGame);
        QVERIFY(fixture->inspect().resultLabel()->isHidden());
    }

    void oldWorkingFileCannotBeRemoved_data() {
        QTest::addColumn<bool>("loadMap");
        QTest::newRow("new game") << false;
        QTest::newRow("load map") << true;
    }

    void oldWorkingFileCannotBeRemoved() {
        QFETCH(bool, loadMap);
        // A running type-2 game is set up first so the test can show it outlives the failed setup.
        fixture->startFrom(secondMap, 2);
        // A folder with something in it stands where the working file should be.
        QVERIFY(QFile::remove("matrix.txt"));
        fixture->folder.write("matrix.txt/keep.txt", "kept");
        fixture->folder.write("maps/third.txt", builtInMap(3));
        SeenBox seen;
        fixture->modals.expect(chooseGameType(3));
        // Only loading opens the file dialog, so its answer is queued only then, between the type
        // box and the error box.
        if (loadMap)
            fixture->modals.expect(chooseFile(fixture->folder.path("maps/third.txt")));
        fixture->modals.expect(clickOk(&seen));

        if (loadMap)
            fixture->window->loadGame();
        else
            fixture->window->newGame();

        verifyErrorBox(seen, "Error", "Can't remove old matrix.txt");
        QCOMPARE(fixture->folder.read("matrix.txt/keep.txt"), QByteArray("kept"));
        // The game still on the board keeps its type.
        QCOMPARE(fixture->inspect().gameType(), 2);
        QCOMPARE(fixture->inspect().history().size(), 1u);
        QCOMPARE(fixture->logRows(), QStringList{"0. ... start"});
        QCOMPARE(fixture->controls(), states::ready);
    }

    void cancelledSetupLeavesMatchAlone_data() {
        QTest::addColumn<bool>("loadMap");
        QTest::addColumn<bool>("cancelFileDialog");
        QTest::newRow("new game, game type box cancelled") << false << false;
        QTest::newRow("load map, game type box cancelled") << true << false;
        QTest::newRow("load map, file dialog cancelled after type 1") << true << true;
    }

    void cancelledSetupLeavesMatchAlone() {
        QFETCH(bool, loadMap);
        QFETCH(bool, cancelFileDialog);
        pauseSecondTypeMatch();
        const QByteArray workingFile = fixture->folder.read("matrix.txt");
        const QStringList rows = fixture->logRows();
        if (cancelFileDialog) {
            // Type 1 is chosen before the file dialog is cancelled, to show that the chosen type
            // is not taken over when no file is picked.
            fixture->modals.expect(chooseGameType(1));
            // The leading :: reaches the file-scope helper, because the local bool
            // cancelFileDialog from QFETCH hides it.
            fixture->modals.expect(::cancelFileDialog());
        } else {
            fixture->modals.expect(cancelGameType());
        }

        if (loadMap)
            fixture->window->loadGame();
        else
            fixture->window->newGame();

        QCOMPARE(fixture->inspect().gameType(), 2);
        QCOMPARE(fixture->folder.read("matrix.txt"), workingFile);
        QCOMPARE(fixture->logRows(), rows);
        QCOMPARE(fixture->controls(), states::paused);

        // The match goes on under its own rules: read as type 1, its block cells would be
        // refused.
        fixture->setBProgram(players::writes(bMovedA8A7()));
        // Resuming from the pause runs B's turn at once and leaves the match between turns.
        button()->click();
        QCOMPARE(fixture->logRows(), rows + QStringList{"1. ... a8a7"});
        QCOMPARE(fixture->controls(), states::betweenTurns);
    }

    void chooseProgram_data() {
        QTest::addColumn<bool>("sideA");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QStringList>("rowsAfter");
        // For side A the new program plays A's second move e5f3 at step 4, after B's default
        // program plays c8d6; for side B the new program itself plays c8d6.
        QTest::newRow("side A through the Red link")
            << true << "players/red.sh"
            << positionFile("B 4 U", "0 29.0", "0 29.25", boards::afterE5F3())
            << QStringList{"0. ... start", "1. f7e5", "1. ... c8d6", "2. e5f3"};
        QTest::newRow("side B through the Blue link")
            << false << "players/blue.sh"
            << positionFile("A 3 U", "0 29.5", "0 29.25", boards::afterC8D6())
            << QStringList{"0. ... start", "1. f7e5", "1. ... c8d6"};
    }

    void chooseProgram() {
        QFETCH(bool, sideA);
        QFETCH(QString, program);
        QFETCH(QByteArray, written);
        QFETCH(QStringList, rowsAfter);
        // A match paused after side A's first move; side B has no program of the default name.
        fixture->setAProgram(
            players::writes(positionFile("B 2 U", "0 29.5", "0 30.0", boards::afterF7E5())));
        // Side A's script plays f7e5, and the two clicks leave the match paused with B to move.
        fixture->startFrom(firstMapWithTimeA("30.0"), 1);
        button()->click();
        button()->click();
        // Only when side A's program is replaced does B need a scripted program, since B's turn
        // comes first after the pause.
        if (sideA) {
            fixture->setBProgram(
                players::writes(positionFile("A 3 U", "0 29.5", "0 29.25", boards::afterC8D6())));
        }
        fixture->folder.writeProgram(program, players::writes(written));
        SeenFileDialog seen;
        fixture->modals.expect(chooseFile(fixture->folder.path(program), &seen));
        WindowAccess in = fixture->inspect();
        QLabel* link = sideA ? in.aNameLabel() : in.bNameLabel();
        const QString linkText = link->text();

        // Emitting the label's signal runs the slot a click on the link would run; the link name
        // "Red" or "Blue" selects the side.
        emit link->linkActivated(sideA ? "Red" : "Blue");

        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.caption, QString("Open file"));
        QCOMPARE(seen.filters, QStringList({"*.exe", "All files (*)"}));
        QCOMPARE(seen.parent, fixture->window.get());
        QCOMPARE(sideA ? in.aExePath() : in.bExePath(), fixture->folder.path(program));
        // The tool tip shows only the file name, while the link text is left unchanged.
        QCOMPARE(link->toolTip(), QFileInfo(program).fileName());
        QCOMPARE(link->text(), linkText);
        // The match goes on, with the new program from that side's next turn.
        QCOMPARE(fixture->controls(), states::paused);
        QCOMPARE(fixture->logRows().size(), 2);
        // The click runs B's turn; for side A, beginStep then runs A's next turn at once without
        // waiting for the timer.
        button()->click();
        if (sideA)
            in.beginStep();
        QCOMPARE(fixture->logRows(), rowsAfter);
    }

    void cancelledProgramChooser_data() {
        QTest::addColumn<bool>("sideA");
        QTest::newRow("side A") << true;
        QTest::newRow("side B") << false;
    }

    void cancelledProgramChooser() {
        QFETCH(bool, sideA);
        fixture->modals.expect(::cancelFileDialog());
        WindowAccess in = fixture->inspect();
        QLabel* link = sideA ? in.aNameLabel() : in.bNameLabel();

        emit link->linkActivated(sideA ? "Red" : "Blue");

        // Cancelling changes neither side's path, not only that of the side whose link was used.
        QCOMPARE(in.aExePath(), QString("A.exe"));
        QCOMPARE(in.bExePath(), QString("B.exe"));
        QCOMPARE(link->toolTip(), QString(sideA ? "A.exe" : "B.exe"));
    }
};

// QTEST_MAIN builds a main that runs every private slot, each fed the rows of the _data slot of
// the same name.
QTEST_MAIN(GameSetupTest)
#include "game_setup_test.moc"
