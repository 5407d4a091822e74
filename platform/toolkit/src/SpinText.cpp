/*
 * Reads a 32-bit number from text: leading spaces are skipped, then a prefix chooses hexadecimal,
 * and otherwise decimal with one optional sign is expected. Everything after that must be digits,
 * so a trailing space makes the text unreadable, and readSpinValue then gives minValue.
 */
#include "toolkit/SpinText.h"

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    // Letters count only where the base reaches them: "a" is 10, refused in base 10.
    return value < base ? value : -1;
}

// Accumulates digits while the magnitude stays at or below limit, so arbitrarily long
// input neither overflows nor needs more than one pass.
std::optional<std::uint64_t> readDigits(QStringView digits, int base, std::uint64_t limit)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const QChar c : digits) {
        const int d = digitValue(c, base);
        if (d < 0)
            return std::nullopt;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // Checked after each digit, so magnitude enters the next round at or below the 32-bit
        // limit and cannot overflow 64 bits. Leading zeros cost nothing.
        if (magnitude > limit)
            return std::nullopt;
    }
    return magnitude;
}

} // namespace

std::optional<std::int32_t> parseSpinText(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    QStringView rest = text.mid(i);

    qsizetype hexPrefix = 0;
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
        hexPrefix = 1;
    else if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
        hexPrefix = 2;
    if (hexPrefix > 0) {
        const auto pattern = readDigits(rest.mid(hexPrefix), 16, 0xFFFFFFFFu);
        if (!pattern)
            return std::nullopt;
        // Hexadecimal is a bit pattern, not a magnitude: "$FFFFFFFF" reads as -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*pattern));
    }

    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.front() == u'-';
        rest = rest.mid(1);
    }
    // The negative side reaches one further: "-2147483648" reads, "2147483648" does not. The sign
    // is applied in 64 bits, where that magnitude fits.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    const auto magnitude = readDigits(rest, 10, limit);
    if (!magnitude)
        return std::nullopt;
    const auto signedMagnitude = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -signedMagnitude : signedMagnitude);
}

std::int32_t readSpinValue(QStringView text, std::int32_t minValue)
{
    return parseSpinText(text).value_or(minValue);
}
