/*
 * Implements the tokenizer over a byte buffer with one cursor, pos, shared by all readers. Each
 * next call first skips whitespace and then moves pos past what it scanned. On failure, nextInt
 * and nextDouble leave pos after the characters they scanned, so a refused token is not read
 * again.
 */
#include "logic/token_reader.h"

#include <cmath>
#include <limits>

namespace tav::logic {

namespace {
bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
bool isSign(char c) {
    return c == '+' || c == '-';
}
} // namespace

void TokenReader::skipWhitespace() {
    while (pos < text.size() && isWhitespace(text[pos]))
        ++pos;
}

bool TokenReader::atDigit() const {
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

qsizetype TokenReader::skipDigits() {
    const qsizetype start = pos;
    while (atDigit())
        ++pos;
    return pos - start;
}

std::optional<char> TokenReader::nextSymbol() {
    skipWhitespace();
    if (pos >= text.size())
        return std::nullopt;
    return text[pos++];
}

std::optional<int> TokenReader::nextInt() {
    skipWhitespace();
    const qsizetype start = pos;
    if (pos < text.size() && isSign(text[pos]))
        ++pos;
    if (skipDigits() == 0)
        return std::nullopt;
    bool ok = false;
    // For " -12x", start is on '-' and pos stops at 'x'. mid gives "-12", which is -12, and the
    // 'x' stays for the next call.
    const qlonglong value = text.mid(start, pos - start).toLongLong(&ok);
    // A value beyond 32 bits is refused rather than wrapped around.
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> TokenReader::nextDouble() {
    skipWhitespace();
    const qsizetype start = pos;
    if (pos < text.size() && isSign(text[pos]))
        ++pos;
    qsizetype digits = skipDigits();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += skipDigits();
    }
    // A lone sign or a lone '.' has no digits and is refused. ".5" and "5." both count as having
    // digits.
    if (digits == 0)
        return std::nullopt;
    // The exponent belongs to the number only when it is complete ("1e5", "2E-3").
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        // mark keeps the place of the 'e', so "3e" or "3e+" reads as 3 and leaves pos on the 'e'.
        const qsizetype mark = pos++;
        if (pos < text.size() && isSign(text[pos]))
            ++pos;
        if (skipDigits() == 0)
            pos = mark;
    }
    bool ok = false;
    // QByteArray::toDouble reads with a full stop whatever the locale.
    const double value = text.mid(start, pos - start).toDouble(&ok);
    // Whether an out-of-range exponent such as 1e999 clears ok or yields infinity, either way it
    // is refused.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace tav::logic
