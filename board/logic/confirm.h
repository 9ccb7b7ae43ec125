#pragma once

#include <QString>

#include <functional>

namespace tav::logic {

// Asks whether to go on despite a failed check whose message is `message`; true only when the
// answer is to continue. The rules never ask a person themselves: each front end installs its
// own way of answering (the board its confirmation box, the headless runner a fixed answer).
// With none installed the answer is no, so a doubtful check fails wherever nobody is asked.
bool askToContinue(const QString& message);

// Decides in place of a person. It receives the check's message without any ". Continue?".
using ContinueAnswerer = std::function<bool(const QString& message)>;

// Installs an answerer; an empty one leaves the rules refusing every doubtful check.
void setContinueAnswerer(ContinueAnswerer answerer);

} // namespace tav::logic
