#pragma once

#include <QString>

namespace tav::match {

// Texts of the move log rows. Side A moves at odd steps, so a position with an odd step was
// made by side B, whose rows carry the dots.
QString startRowText(int step);
QString moveRowText(int step, const QString& moveText, int state);
QString walkoverRowText(int step);

} // namespace tav::match
