#pragma once

#include <QString>

// A modal "Fatal Error" box with one OK button and no parent window.
void showFatalError(const QString& text);
