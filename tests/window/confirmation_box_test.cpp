#include "logic/confirm.h"
#include "window/confirmation_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

using tav::logic::askToContinue;
using tav::logic::setContinueAnswerer;

namespace {

// What the box looked like while it was up; checked after it has closed, so that a failed
// check cannot leave a modal box waiting forever.
struct BoxSeen {
    int times = 0; // how often a box was found up; a box that ignored its answer counts twice
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    bool hasParent = true;
    QStringList buttons; // in the order they were added, with their roles
};

// The buttons as added: the button box takes each one as its child when it is added, so the
// child order is the order of adding, whatever the platform's layout shows.
QStringList buttonsOf(QMessageBox* box) {
    QStringList buttons;
    const auto* buttonBox = box->findChild<QDialogButtonBox*>();
    if (!buttonBox)
        return buttons;
    for (QAbstractButton* button :
         buttonBox->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        const QString name = box->standardButton(button) == QMessageBox::Abort
                                 ? QString("standard Abort")
                                 : button->text();
        buttons << QString("%1 (role %2)").arg(name).arg(int(box->buttonRole(button)));
    }
    return buttons;
}

// While alive, watches for a modal message box; the first time one is up, notes how it looks
// and lets `answer` close it. A box still up after that is closed by force, so that a box
// that ignores its answer fails the test instead of blocking the run.
class BoxWatcher : public QObject {
public:
    explicit BoxWatcher(std::function<void(QMessageBox*)> answer) : answer(std::move(answer)) {
        connect(&timer, &QTimer::timeout, this, &BoxWatcher::look);
        timer.start(5);
    }

    BoxSeen seen;

private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (++seen.times > 1) {
            box->done(QDialog::Rejected);
            return;
        }
        seen.text = box->text();
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.hasParent = box->parentWidget() != nullptr;
        seen.buttons = buttonsOf(box);
        answer(box);
    }

    std::function<void(QMessageBox*)> answer;
    QTimer timer;
};

QAbstractButton* continueButton(QMessageBox* box) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == "Continue")
            return button;
    return nullptr;
}

void clickContinue(QMessageBox* box) {
    if (QAbstractButton* button = continueButton(box))
        button->click();
    else
        box->button(QMessageBox::Abort)->click();
}

enum class Answer { ClickContinue, ClickAbort, PressEscape, CloseWindow };

void give(Answer answer, QMessageBox* box) {
    switch (answer) {
    case Answer::ClickContinue:
        clickContinue(box);
        break;
    case Answer::ClickAbort:
        box->button(QMessageBox::Abort)->click();
        break;
    case Answer::PressEscape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Answer::CloseWindow:
        box->close();
        break;
    }
}

} // namespace

class ConfirmationBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init() { installConfirmationBox(); }
    void cleanup() { setContinueAnswerer({}); }

    void answers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Continue accepts") << int(Answer::ClickContinue) << true;
        QTest::newRow("Abort refuses") << int(Answer::ClickAbort) << false;
        QTest::newRow("Escape refuses") << int(Answer::PressEscape) << false;
        QTest::newRow("closing the window refuses") << int(Answer::CloseWindow) << false;
    }

    void answers() {
        QFETCH(int, answer);

        BoxWatcher watcher([answer](QMessageBox* box) { give(Answer(answer), box); });
        const bool accepted = askToContinue("Time has already gone");
        QCOMPARE(watcher.seen.times, 1);
        QTEST(accepted, "accepted");
    }

    void looksRight() {
        BoxWatcher watcher([](QMessageBox* box) { box->button(QMessageBox::Abort)->click(); });
        askWithBox("Turns limit is reached already");
        const BoxSeen& seen = watcher.seen;

        QCOMPARE(seen.times, 1);
        QCOMPARE(seen.text, QString("Turns limit is reached already. Continue?"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.title, QString());
        QVERIFY(!seen.hasParent);
        QCOMPARE(
            seen.buttons,
            QStringList({QString("Continue (role %1)").arg(int(QMessageBox::ActionRole)),
                         QString("standard Abort (role %1)").arg(int(QMessageBox::RejectRole))}));
    }

    void answererReplacesTheBox() {
        QStringList asked;
        setContinueAnswerer([&asked](const QString& message) {
            asked << message;
            return true;
        });
        // Should a box come up after all, it is refused so that the run goes on.
        BoxWatcher watcher([](QMessageBox* box) { box->button(QMessageBox::Abort)->click(); });

        QVERIFY(askToContinue("Not valid movement"));
        QCOMPARE(asked, QStringList{"Not valid movement"});
        QCOMPARE(watcher.seen.times, 0);
    }

    void withoutAnswererEveryCheckIsRefusedUnasked() {
        // A front end that installs nothing (the headless runner before it sets its answer)
        // must not pop up a box, nor let a doubtful turn through.
        setContinueAnswerer({});

        BoxWatcher watcher(clickContinue);
        QVERIFY(!askToContinue("Too many checkers appeared"));
        QCOMPARE(watcher.seen.times, 0);
    }

    void boxAskedDirectlyIgnoresTheAnswerer() {
        setContinueAnswerer([](const QString&) { return true; });

        BoxWatcher watcher([](QMessageBox* box) { box->button(QMessageBox::Abort)->click(); });
        QVERIFY(!askWithBox("Corrupted turn"));
        QCOMPARE(watcher.seen.times, 1);
    }
};

QTEST_MAIN(ConfirmationBoxTest)
#include "confirmation_box_test.moc"
