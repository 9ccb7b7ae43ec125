#pragma once

#include <QByteArray>

#include <optional>

namespace tav::logic {

// Reads a position file's text as whitespace-separated tokens, the way a C++ stream reads
// characters and numbers: a number ends at the first character that cannot continue it.
class TokenReader {
public:
    explicit TokenReader(QByteArray text) : text(std::move(text)) {}

    // The next non-whitespace character, or nothing at the end of the text.
    std::optional<char> nextSymbol();
    // An optionally signed decimal integer that fits 32 bits.
    std::optional<int> nextInt();
    // An optionally signed decimal number with optional fraction and exponent, finite.
    std::optional<double> nextDouble();

private:
    void skipWhitespace();
    bool atDigit() const;
    qsizetype skipDigits();

    const QByteArray text;
    // As wide as the text's size, so that no length of text can overflow it.
    qsizetype pos = 0;
};

} // namespace tav::logic
