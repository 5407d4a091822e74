#include "CameraLine.h"

#include <array>
#include <string_view>
#include <toolkit/SpinText.h>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The word, in any case of ASCII letters only: no other script's letters fold into it.
bool isWord(QStringView token, std::string_view word)
{
    if (static_cast<size_t>(token.size()) != word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char16_t c = token[static_cast<qsizetype>(i)].unicode();
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(word[i]))
            return false;
    }
    return true;
}

// A signed decimal number of the spin edits' range, and nothing else; the spin edits' own
// reader does the overflow-safe reading once the token is known to hold only its signs
// and digits (it would also take hexadecimal, which a line never holds).
std::optional<int> readNumber(QStringView token)
{
    for (const QChar c : token)
        if (!(c == u'+' || c == u'-' || (c >= u'0' && c <= u'9')))
            return std::nullopt;
    return parseSpinText(token);
}

} // namespace

QString cameraLine(const CameraValues &values)
{
    return QStringLiteral("camera position %1 %2 %3 direction %4 %5 %6 up %7 %8 %9")
        .arg(values.position.x)
        .arg(values.position.y)
        .arg(values.position.z)
        .arg(values.direction.x)
        .arg(values.direction.y)
        .arg(values.direction.z)
        .arg(values.up.x)
        .arg(values.up.y)
        .arg(values.up.z);
}

std::optional<CameraValues> readCameraLine(QStringView text)
{
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    else if (text.endsWith(u'\n'))
        text.chop(1);

    // The thirteen tokens between blanks; a fourteenth, or too few, is no such line.
    constexpr qsizetype kTokens = 13;
    std::array<QStringView, kTokens> tokens;
    qsizetype count = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        if (count == kTokens)
            return std::nullopt;
        tokens[static_cast<size_t>(count++)] = text.sliced(start, i - start);
    }
    if (count != kTokens)
        return std::nullopt;

    if (!isWord(tokens[0], "camera") || !isWord(tokens[1], "position") ||
        !isWord(tokens[5], "direction") || !isWord(tokens[9], "up"))
        return std::nullopt;
    std::array<int, 9> numbers{};
    const size_t numberAt[] = {2, 3, 4, 6, 7, 8, 10, 11, 12};
    for (size_t n = 0; n < numbers.size(); ++n) {
        const std::optional<int> number = readNumber(tokens[numberAt[n]]);
        if (!number)
            return std::nullopt;
        numbers[n] = *number;
    }
    return CameraValues{{numbers[0], numbers[1], numbers[2]},
                        {numbers[3], numbers[4], numbers[5]},
                        {numbers[6], numbers[7], numbers[8]}};
}
