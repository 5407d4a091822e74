// The camera line's reader against a reference written from its grammar with other tools
// (Qt's splitting, the C library's number reading): both must take the same texts with the
// same values, and what is taken must read back the same from the line Copy camera writes.

#include <CameraLine.h>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Checks the token's shape first and its range second; a failure of either gives nothing, which
// makes referenceRead refuse the whole text.
std::optional<int> referenceNumber(const QString &token)
{
    // strtoll alone would skip leading blanks and stop quietly at the first stray character, so
    // the whole token must match: "12x" and a lone "-" fail here.
    static const QRegularExpression number(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!number.match(token).hasMatch())
        return std::nullopt;
    // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier token
    // would refuse a good number.
    errno = 0;
    const long long value = std::strtoll(token.toLatin1().constData(), nullptr, 10);
    // 2147483648 fits a long long and raises no ERANGE; the comparison with INT32_MAX refuses it.
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<CameraValues> referenceRead(QString text)
{
    // One line ending at most is dropped, the longer form tested first, since chopping only "\n"
    // would leave "\r" stuck to the last number.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    else if (text.endsWith(u'\n'))
        text.chop(1);
    static const QRegularExpression blanks(QStringLiteral("[ \t]+"));
    const QStringList tokens = text.split(blanks, Qt::SkipEmptyParts);
    // Four words and nine numbers; the fixed indices below rely on this count.
    if (tokens.size() != 13)
        return std::nullopt;
    const auto isWord = [](QString token, const char *word) {
        for (QChar &c : token)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() - u'A' + u'a');
        return token == QLatin1String(word);
    };
    if (!isWord(tokens[0], "camera") || !isWord(tokens[1], "position") ||
        !isWord(tokens[5], "direction") || !isWord(tokens[9], "up"))
        return std::nullopt;
    int numbers[9];
    // The places between the words at 0, 1, 5 and 9.
    const int at[] = {2, 3, 4, 6, 7, 8, 10, 11, 12};
    for (int n = 0; n < 9; ++n) {
        const std::optional<int> number = referenceNumber(tokens[at[n]]);
        if (!number)
            return std::nullopt;
        numbers[n] = *number;
    }
    return CameraValues{{numbers[0], numbers[1], numbers[2]},
                        {numbers[3], numbers[4], numbers[5]},
                        {numbers[6], numbers[7], numbers[8]}};
}

std::string describe(const std::optional<CameraValues> &values)
{
    return values ? cameraLine(*values).toStdString() : std::string("(not a camera line)");
}

[[noreturn]] void fail(const QString &text, const char *what, const std::string &got,
                       const std::string &expected)
{
    std::fprintf(stderr, "%s for text \"%s\": got %s, expected %s\n", what,
                 text.toUtf8().constData(), got.c_str(), expected.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Malformed UTF-8 becomes replacement characters, so any input yields a text, the same one for
    // both readers.
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<CameraValues> read = readCameraLine(text);
    const std::optional<CameraValues> expected = referenceRead(text);
    // Two empty optionals compare equal, so a text both refuse passes.
    if (read != expected)
        fail(text, "readCameraLine disagrees with the grammar", describe(read), describe(expected));
    if (read && readCameraLine(cameraLine(*read)) != read)
        fail(text, "the written line does not read back",
             describe(readCameraLine(cameraLine(*read))), describe(read));
    return 0;
}
