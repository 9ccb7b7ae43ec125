#include "logic/confirm.h"

#include <QMessageBox>
#include <QPushButton>

namespace tav::logic {

namespace {
ContinueAnswerer& installedAnswerer() {
    static ContinueAnswerer answerer;
    return answerer;
}
} // namespace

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

bool askToContinue(const QString& message) {
    const ContinueAnswerer& answerer = installedAnswerer();
    return answerer ? answerer(message) : askWithBox(message);
}

void setContinueAnswerer(ContinueAnswerer answerer) {
    installedAnswerer() = std::move(answerer);
}

} // namespace tav::logic
