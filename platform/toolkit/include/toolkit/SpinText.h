#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

// How a spin edit's text reads as a 32-bit signed number. Reading is pure: it never
// changes the text, raises nothing and never fails.
//
// Grammar: any number of leading spaces (U+0020 only), then either
//  - an optional "+" or "-" and one or more ASCII decimal digits, the value within
//    -2147483648 ... 2147483647, or
//  - a "$", "x", "X", "0x" or "0X" prefix and one or more ASCII hexadecimal digits whose
//    value fits in 32 bits, taken as a two's-complement pattern ("$FFFFFFFF" is -1).
//    Leading zeros do not count against the width ("$000000001" is 1); a value needing
//    more than 32 bits ("$100000000") is out of range.
// Nothing may follow the digits. No sign goes with the hexadecimal forms.

// The number the text shows, or nothing when the text does not read (empty, trailing
// characters, out of range, non-ASCII digits, NUL ...).
std::optional<std::int32_t> parseSpinText(QStringView text);

// The spin edit's value for this text: the number it shows, else minValue.
std::int32_t readSpinValue(QStringView text, std::int32_t minValue);
