#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <vector>

// Answers every modal box that comes up while it lives, the way a user would: it presses the
// box's first button (or rejects a dialog without buttons). A box that is not expected is thus
// recorded instead of blocking the test for ever.
class ModalBoxAnswerer {
public:
    struct SeenBox {
        QWidget* parent = nullptr;
        bool isMessageBox = false;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QMessageBox::StandardButton> buttons;
    };

    ModalBoxAnswerer() {
        // Fires only inside a box's own event loop: the code under test never returns to ours.
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [this] { answerActiveBox(); });
        poll.start();
    }

    const std::vector<SeenBox>& seen() const { return boxes; }

    // Runs while a box is open, before it is answered: to look at what the box interrupted.
    std::function<void()> whileOpen;

private:
    void answerActiveBox() {
        QWidget* active = QApplication::activeModalWidget();
        if (!active)
            return;
        if (whileOpen)
            whileOpen();
        SeenBox box;
        box.parent = active->parentWidget();
        box.title = active->windowTitle();
        auto* messageBox = qobject_cast<QMessageBox*>(active);
        if (!messageBox) {
            boxes.push_back(box);
            active->close();
            return;
        }
        box.isMessageBox = true;
        box.text = messageBox->text();
        box.icon = messageBox->icon();
        for (QAbstractButton* button : messageBox->buttons())
            box.buttons.append(messageBox->standardButton(button));
        boxes.push_back(box);
        if (messageBox->buttons().isEmpty())
            messageBox->reject();
        else
            messageBox->buttons().first()->click();
    }

    QTimer poll;
    std::vector<SeenBox> boxes;
};
