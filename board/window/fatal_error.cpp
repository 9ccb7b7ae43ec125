/*
 * Shows an error box and blocks until the user presses OK.
 */
#include "window/fatal_error.h"

#include <QMessageBox>

void showFatalError(const QString& text) {
    QMessageBox::critical(nullptr, "Fatal Error", text, QMessageBox::Ok);
}
