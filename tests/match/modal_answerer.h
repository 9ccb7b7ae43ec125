#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class QWidget;

// Answers the modal dialogs and boxes a test expects, in order, from a timer that runs inside
// their own event loops. A modal widget that no answer was waiting for is closed and noted, so
// an unexpected box fails the test instead of hanging it.
class ModalAnswerer {
public:
    // Answers `modal` and returns true, or returns false when it is not the dialog expected.
    using Answer = std::function<bool(QWidget* modal)>;

    ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    void expect(Answer answer);
    // Answers still waiting for their dialog.
    int pending() const { return static_cast<int>(answers.size()); }
    // Class name, title and text of each modal widget that came unexpected.
    const QStringList& unexpected() const { return strangers; }

private:
    void poll();

    QTimer timer;
    std::deque<Answer> answers;
    QStringList strangers;
};

// What a message box showed when it was answered.
struct SeenBox {
    int count = 0;
    QString title;
    QString text;
    const QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// What the game type box showed.
struct SeenGameTypeBox {
    int count = 0;
    QString title;
    QString label;
    const QWidget* parent = nullptr;
    int value = 0;
    int minimum = 0;
    int maximum = 0;
    int step = 0;
};

// What an open-file dialog showed.
struct SeenFileDialog {
    int count = 0;
    QString caption;
    QStringList filters;
    QString directory;
    const QWidget* parent = nullptr;
};

// Clicks OK in a message box.
ModalAnswerer::Answer clickOk(SeenBox* seen = nullptr);
// Clicks the button labelled `text` in a message box.
ModalAnswerer::Answer clickButton(const QString& text, SeenBox* seen = nullptr);
// Chooses `type` in the game type box.
ModalAnswerer::Answer chooseGameType(int type, SeenGameTypeBox* seen = nullptr);
ModalAnswerer::Answer cancelGameType(SeenGameTypeBox* seen = nullptr);
// Picks the file at the absolute `path` in an open-file dialog.
ModalAnswerer::Answer chooseFile(const QString& path, SeenFileDialog* seen = nullptr);
ModalAnswerer::Answer cancelFileDialog(SeenFileDialog* seen = nullptr);
