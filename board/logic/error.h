#pragma once

#include <QString>

namespace tav::logic {

// A broken rule: the one exception of the rules code. Thrown by value, caught by reference;
// the message is all it carries.
struct Error {
    explicit Error(const QString& text) : message(text) {}

    const QString message;
};

} // namespace tav::logic
