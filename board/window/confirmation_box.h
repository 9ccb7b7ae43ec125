#pragma once

#include <QString>

// The board's way of answering the rules' doubtful checks: a modal box that shows the message
// followed by ". Continue?" with the buttons "Continue" and Abort; only "Continue" accepts.
bool askWithBox(const QString& message);

// Makes the rules ask the user through askWithBox; the board does this at start.
void installConfirmationBox();
