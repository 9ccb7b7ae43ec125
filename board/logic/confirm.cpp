/*
 * The installed answerer is a function-local static, so it exists at its first use, and
 * askToContinue answers no while it is empty.
 */
#include "logic/confirm.h"

namespace tav::logic {

namespace {
ContinueAnswerer& installedAnswerer() {
    static ContinueAnswerer answerer;
    return answerer;
}
} // namespace

bool askToContinue(const QString& message) {
    const ContinueAnswerer& answerer = installedAnswerer();
    return answerer && answerer(message);
}

void setContinueAnswerer(ContinueAnswerer answerer) {
    installedAnswerer() = std::move(answerer);
}

} // namespace tav::logic
