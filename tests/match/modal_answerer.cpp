/*
 * Answers modal widgets for the tests: a 5 ms timer polls for the active modal widget and hands it
 * to the front expected answer, and records and closes whatever no answer claims. Each answer
 * factory returns a closure that checks the widget's class, and for clickOk and clickButton the
 * button too. When a caller-owned Seen record is given, the closure copies what the widget showed
 * into it through note(), then clicks, accepts or rejects the widget. The Seen pointer is captured
 * raw, so the record must outlive the answer. Answers are used strictly in the order they were
 * expected: a widget the front answer turns down leaves that answer waiting, and the widget counts
 * as a stranger.
 */
#include "modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QWidget>

#include <algorithm>

namespace {

// Marks a widget once answered: it may stay the active modal widget until its loop returns.
const char* const answeredMark = "answeredByTest";

// Each note overload does nothing for a null record; otherwise it adds one to count and overwrites
// the other fields, so after several matching boxes they describe the last one.
void note(const QMessageBox* box, SeenBox* seen) {
    if (!seen)
        return;
    ++seen->count;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->parent = box->parentWidget();
    seen->icon = box->icon();
    seen->buttons = box->standardButtons();
}

void note(const QInputDialog* dialog, SeenGameTypeBox* seen) {
    if (!seen)
        return;
    ++seen->count;
    seen->title = dialog->windowTitle();
    seen->label = dialog->labelText();
    seen->parent = dialog->parentWidget();
    seen->value = dialog->intValue();
    seen->minimum = dialog->intMinimum();
    seen->maximum = dialog->intMaximum();
    seen->step = dialog->intStep();
}

void note(const QFileDialog* dialog, SeenFileDialog* seen) {
    if (!seen)
        return;
    ++seen->count;
    seen->caption = dialog->windowTitle();
    seen->filters = dialog->nameFilters();
    seen->directory = dialog->directory().absolutePath();
    seen->parent = dialog->parentWidget();
}

} // namespace

ModalAnswerer::ModalAnswerer() {
    // The timer also fires inside a dialog's own exec() loop, which is how a blocking modal call
    // made by the window gets answered while the test is waiting on it.
    QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    timer.start(5);
}

void ModalAnswerer::expect(Answer answer) {
    answers.push_back(std::move(answer));
}

void ModalAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->property(answeredMark).toBool())
        return;
    // The mark is set before the answer is tried, so a widget that stays active over later 5 ms
    // polls neither uses up a second answer nor is noted twice as a stranger.
    modal->setProperty(answeredMark, true);
    if (!answers.empty() && answers.front()(modal)) {
        answers.pop_front();
        return;
    }
    // For a message box titled Error saying Cant find A.exe!, the entry reads QMessageBox "Error":
    // Cant find A.exe!
    QString description =
        modal->metaObject()->className() + QString(" \"") + modal->windowTitle() + "\"";
    if (const auto* box = qobject_cast<QMessageBox*>(modal))
        description += ": " + box->text();
    strangers << description;
    // Rejecting ends the dialog's loop, so the code that opened it goes on instead of blocking the
    // test.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

ModalAnswerer::Answer clickOk(SeenBox* seen) {
    return [seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // With no OK button the answer declines, and the box is then counted as unexpected.
        if (!box || !box->button(QMessageBox::Ok))
            return false;
        note(box, seen);
        box->button(QMessageBox::Ok)->click();
        return true;
    };
}

ModalAnswerer::Answer clickButton(const QString& text, SeenBox* seen) {
    return [text, seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        const QList<QAbstractButton*> buttons = box->buttons();
        // The button text must match exactly, including any mnemonic ampersand in the label.
        const auto labelled = std::find_if(buttons.begin(), buttons.end(),
                                           [&](QAbstractButton* b) { return b->text() == text; });
        if (labelled == buttons.end())
            return false;
        note(box, seen);
        (*labelled)->click();
        return true;
    };
}

ModalAnswerer::Answer chooseGameType(int type, SeenGameTypeBox* seen) {
    return [type, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        if (!dialog)
            return false;
        note(dialog, seen);
        // The value is set before accept, so whoever reads the dialog's integer value afterwards
        // gets `type`.
        dialog->setIntValue(type);
        dialog->accept();
        return true;
    };
}

ModalAnswerer::Answer cancelGameType(SeenGameTypeBox* seen) {
    return [seen](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        if (!dialog)
            return false;
        note(dialog, seen);
        dialog->reject();
        return true;
    };
}

ModalAnswerer::Answer chooseFile(const QString& path, SeenFileDialog* seen) {
    return [path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        // note runs before selectFile, so the recorded directory is the one the dialog opened in.
        note(dialog, seen);
        dialog->selectFile(path);
        // The file dialog hides accept(); its base class offers it.
        static_cast<QDialog*>(dialog)->accept();
        return true;
    };
}

ModalAnswerer::Answer cancelFileDialog(SeenFileDialog* seen) {
    return [seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        note(dialog, seen);
        dialog->reject();
        return true;
    };
}
