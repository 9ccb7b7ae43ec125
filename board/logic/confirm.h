#pragma once

#include <QString>

#include <functional>

namespace tav::logic {

// Asks whether to go on despite a failed check: shows message + ". Continue?" and returns
// true only when the user chose "Continue".
bool askToContinue(const QString& message);

// Decides in place of the box, for runs without a person (tests, unattended matches).
// It receives the check's message without the ". Continue?" suffix.
using ContinueAnswerer = std::function<bool(const QString& message)>;

// Installs an answerer; an empty one brings the real box back.
void setContinueAnswerer(ContinueAnswerer answerer);

// The real modal box, whatever answerer is installed.
bool askWithBox(const QString& message);

} // namespace tav::logic
