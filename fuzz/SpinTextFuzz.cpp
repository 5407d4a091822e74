// The spin edit's text reader against a reference reader written from the
// grammar: both must agree on every text, the value must fall back to the
// minimum exactly when the text does not read, and whatever reads must read
// back the same from the plain decimal form a step writes.

#include "SpinTextReference.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <toolkit/SpinText.h>

namespace {

std::string describe(const std::optional<std::int32_t> &value)
{
    return value ? std::to_string(*value) : std::string("(does not read)");
}

[[noreturn]] void fail(const QString &text, const char *what, const std::string &got,
                       const std::string &expected)
{
    std::fprintf(stderr, "%s for text \"%s\" (UTF-16:", what, text.toUtf8().constData());
    for (const QChar c : text)
        std::fprintf(stderr, " %04x", static_cast<unsigned>(c.unicode()));
    std::fprintf(stderr, "): got %s, expected %s\n", got.c_str(), expected.c_str());
    std::abort();
}

// A minimum no short text reads as, so a wrong fallback cannot hide.
constexpr std::int32_t kMinValue = -123457;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Bytes as UTF-8: readable seeds, and malformed input still becomes some text.
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::u16string units(reinterpret_cast<const char16_t *>(text.utf16()),
                               static_cast<std::size_t>(text.size()));

    const std::optional<std::int32_t> expected = referenceSpinRead(units);
    const std::optional<std::int32_t> parsed = parseSpinText(text);
    if (parsed != expected)
        fail(text, "parseSpinText disagrees with the grammar", describe(parsed),
             describe(expected));

    const std::int32_t value = readSpinValue(text, kMinValue);
    if (value != expected.value_or(kMinValue))
        fail(text, "readSpinValue", std::to_string(value),
             std::to_string(expected.value_or(kMinValue)));

    if (parsed) {
        const QString written = QString::number(*parsed);
        if (parseSpinText(written) != parsed)
            fail(written, "the decimal form does not read back", describe(parseSpinText(written)),
                 describe(parsed));
    }
    return 0;
}
