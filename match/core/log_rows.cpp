/*
 * Formats the rows of the move log, taking the move number from the step and giving odd steps,
 * made by side B, the ". ... " form.
 */
#include "core/log_rows.h"

#include "logic/position.h"

namespace tav::match {

namespace {

bool isOdd(int step) {
    return step % 2 != 0;
}

QString markFor(int state) {
    switch (state) {
    case tav::logic::Draw:
        return "=";
    case tav::logic::AWins:
    case tav::logic::BWins:
        return "#";
    default:
        return QString();
    }
}

} // namespace

QString startRowText(int step) {
    // Widened: step - 1 must not overflow at the bottom of the int range.
    const long long moveNumber = (static_cast<long long>(step) - 1) / 2;
    return QString::number(moveNumber) + (isOdd(step) ? ". ... start" : ". start");
}

// Step 5, "e4" and AWins give "2. ... e4#". A draw appends "=", and any other state appends
// nothing.
QString moveRowText(int step, const QString& moveText, int state) {
    return QString::number(step / 2) + (isOdd(step) ? ". ... " : ". ") + moveText + markFor(state);
}

QString walkoverRowText(int step) {
    return QString::number(step / 2) + (isOdd(step) ? ". ... w.o." : ". w.o.");
}

} // namespace tav::match
