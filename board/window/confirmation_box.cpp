#include "window/confirmation_box.h"

#include "logic/confirm.h"

#include <QMessageBox>
#include <QPushButton>

bool askWithBox(const QString& message) {
    QMessageBox box;
    box.setText(message + ". Continue?");
    box.setIcon(QMessageBox::Warning);
    QPushButton* continueButton = box.addButton("Continue", QMessageBox::ActionRole);
    box.addButton(QMessageBox::Abort);
    box.exec();
    // Abort, Escape and closing the box all leave some other button (or none) as the answer.
    return box.clickedButton() == continueButton;
}

void installConfirmationBox() {
    tav::logic::setContinueAnswerer(askWithBox);
}
