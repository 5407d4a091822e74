/*
 * Reads a spin edit's text in one pass with no state kept between calls: leading spaces go first,
 * then the prefix picks the hexadecimal or the decimal reader for the rest. Each reader refuses a
 * stray character before it does any arithmetic, and an empty optional is the one sign of refusal.
 */
#include "SpinTextReference.h"

#include <array>
#include <bit>

namespace {

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool isDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// All zeros give an empty view, which both readers turn into 0; they refuse a text without digits
// before calling this.
std::u16string_view withoutLeadingZeros(std::u16string_view digits)
{
    const auto first = digits.find_first_not_of(u'0');
    return first == std::u16string_view::npos ? std::u16string_view{} : digits.substr(first);
}

// Range by counting significant digits first, so no arithmetic can overflow.
std::optional<std::int32_t> readHex(std::u16string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    for (const char16_t c : digits)
        if (hexDigit(c) < 0)
            return std::nullopt;
    const std::u16string_view significant = withoutLeadingZeros(digits);
    if (significant.size() > 8)
        return std::nullopt;
    std::uint32_t pattern = 0;
    for (const char16_t c : significant)
        pattern = (pattern << 4) | static_cast<std::uint32_t>(hexDigit(c));
    // The top bit becomes the sign: FFFFFFFF reads as -1 and 80000000 as INT32_MIN.
    return std::bit_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> readDecimal(std::u16string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (const char16_t c : text)
        if (!isDecimalDigit(c))
            return std::nullopt;
    const std::u16string_view significant = withoutLeadingZeros(text);
    // Ten digits reach at most 9999999999, which fits the 64-bit magnitude; the range check below
    // then refuses 2147483648 but takes -2147483648.
    if (significant.size() > 10)
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (const char16_t c : significant)
        magnitude = magnitude * 10 + (c - u'0');
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::optional<std::int32_t> referenceSpinRead(std::u16string_view text)
{
    const auto start = text.find_first_not_of(u' ');
    if (start == std::u16string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);

    // The two-character prefixes first: "0x1" is hexadecimal, not a "0" with trailing text.
    constexpr std::array<std::u16string_view, 5> hexPrefixes = {u"0x", u"0X", u"$", u"x", u"X"};
    // The first match is final: "0x" alone is refused, not retried as decimal. A sign before a
    // prefix, as in "-$5", matches none and fails in readDecimal at the "$".
    for (const std::u16string_view prefix : hexPrefixes)
        if (text.starts_with(prefix))
            return readHex(text.substr(prefix.size()));
    return readDecimal(text);
}
