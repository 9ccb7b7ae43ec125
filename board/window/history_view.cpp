#include "window/window.h"

#include "gui/field_widget.h"
#include "gui/qt_gui.h"
#include "logic/show_position.h"

#include <QLabel>
#include <QMessageBox>

namespace {

// What the board shows while there is no game: all squares empty, full clocks, no score.
tav::logic::Position blankPosition() {
    tav::logic::Position blank;
    blank.board.fill('-');
    blank.timeA = 30.0;
    blank.timeB = 30.0;
    return blank;
}

QString timeText(double seconds) {
    return QString::number(seconds, 'f', 2);
}

} // namespace

void Window::reloadGUI(int showStep) {
    tav::logic::Position shown;
    if (history.empty()) {
        shown = blankPosition();
    } else if (showStep == -1) {
        shown = history.back();
    } else if (static_cast<unsigned>(showStep) < history.size()) {
        // Taken as unsigned, any other negative row counts as beyond the end.
        shown = history[static_cast<unsigned>(showStep)];
    } else {
        QMessageBox::warning(this, "Error",
                             "Tried to show \"after history\"-moment.Showing last instead.",
                             QMessageBox::Ok, QMessageBox::NoButton);
        shown = history.back();
    }

    aTimeLabel->setText(timeText(shown.timeA));
    aScoreLabel->setText(QString::number(shown.scoreA, 10));
    bScoreLabel->setText(QString::number(shown.scoreB, 10));
    bTimeLabel->setText(timeText(shown.timeB));

    // The drawing object's lock is not recursive: no paint may run inside the refill.
    fieldWidget->setUpdatesEnabled(false);
    tav::logic::showPosition(shown, *gui);
    fieldWidget->setUpdatesEnabled(true);
    fieldWidget->repaint();
    repaint();
}

void Window::reloadGUIMod(QModelIndex index) {
    reloadGUI(index.row());
}
