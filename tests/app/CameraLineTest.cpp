// The camera as one line of text: what Copy camera writes reads back as the same nine
// values, whatever they are, and Paste camera takes such a line, edited as a person edits
// it, and nothing else.

#include <CameraLine.h>
#include <CaseName.h>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>

namespace {

using rows::PrintTo;
using namespace std::literals;

// The ends of the 32-bit range, used both as values to write and as the limits a line may reach.
// The lower end has no positive counterpart in 32 bits: 2147483648 is already one too many, so a
// reader that built the digits first and negated them afterwards in that type would overflow.
constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// The three groups are position, direction and up vector, in the order in which the line names
// them.
const CameraValues kStart{{20, 70, 0}, {0, 0, 1000}, {0, 1000, 0}};

// Pins the written form exactly: lower-case words, single blanks, no plus signs and no line end.
// The round trip below would not notice a change of wording made in the writer and the reader
// together.
TEST(CameraLine, ReadsAsAPersonReadsIt)
{
    EXPECT_EQ(cameraLine(kStart), "camera position 20 70 0 direction 0 0 1000 up 0 1000 0");
}

TEST(CameraLine, ReadsBackAsTheValuesItWasWrittenFrom)
{
    // The mixed row puts different values side by side, so that swapped numbers or groups would
    // show; the rows filled with a single limit give all nine numbers their extreme at once.
    const CameraValues cases[] = {
        {},
        kStart,
        {{-1, -25, 3}, {kMin, kMax, -7}, {kMax, kMin, 0}},
        {{kMin, kMin, kMin}, {kMin, kMin, kMin}, {kMin, kMin, kMin}},
        {{kMax, kMax, kMax}, {kMax, kMax, kMax}, {kMax, kMax, kMax}},
    };
    // readCameraLine() returns an optional, and an empty one equals no value, so a refused line
    // fails the comparison without being dereferenced.
    for (const CameraValues &values : cases)
        EXPECT_EQ(readCameraLine(cameraLine(values)), values) << cameraLine(values).toStdString();
}

struct LineCase
{
    const char *name;
    // A view carries its length, so a text may contain a NUL. The last row needs its sv suffix for
    // that: built from a plain pointer, the view would end before the NUL and the row would hold
    // an acceptable line.
    std::u16string_view text;
    std::optional<CameraValues> values; // nothing: refused
};

class CameraLineRead : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(CameraLineRead, TakesSuchALineAndNothingElse)
{
    const std::u16string_view text = GetParam().text;
    // Passing pointer and length keeps an embedded NUL in the text. Two empty optionals compare
    // equal, which is how a refusal matches its row.
    EXPECT_EQ(readCameraLine(QStringView(text.data(), static_cast<qsizetype>(text.size()))),
              GetParam().values);
}

// What the differently spelled lines must all come to: "+25", "-0070", "-0" and "010" read as 25,
// -70, 0 and 10, the last one decimal in spite of its leading zero.
const CameraValues kEdited{{25, -70, 0}, {0, 0, 10}, {0, 10, 0}};

// Many refused rows differ from an accepted one by a single detail, so a failure points at one
// rule. One line end after the text is taken but two are not, and a line break between the words
// is refused though a tab is fine. The numbers past the range go from one step outside,
// 2147483648, to one too long for 64 bits, which would catch a reader that lets its total wrap
// round.
const LineCase kLines[] = {
    // As a person edits it, or as an editor or a terminal hands it back.
    {"Written", u"camera position 25 -70 0 direction 0 0 10 up 0 10 0", kEdited},
    {"BlanksAroundAndBetween", u"  camera\tposition  25 -70 0  direction 0 0 10 up 0 10 0 \t",
     kEdited},
    {"LineEnd", u"camera position 25 -70 0 direction 0 0 10 up 0 10 0\n", kEdited},
    {"WindowsLineEnd", u"camera position 25 -70 0 direction 0 0 10 up 0 10 0\r\n", kEdited},
    {"WordsInCapitals", u"Camera POSITION 25 -70 0 Direction 0 0 10 Up 0 10 0", kEdited},
    {"SignsAndLeadingZeros", u"camera position +25 -0070 -0 direction 0 0 010 up 0 +10 0", kEdited},
    {"TheEndsOfTheRange", u"camera position -2147483648 2147483647 0 direction 0 0 0 up 0 0 0",
     CameraValues{{kMin, kMax, 0}, {}, {}}},
    // Not such a line: refused whole.
    {"Empty", u"", std::nullopt},
    {"OnlyBlanks", u" \t ", std::nullopt},
    {"ANumberMissing", u"camera position 25 -70 direction 0 0 10 up 0 10 0", std::nullopt},
    {"ANumberTooMany", u"camera position 25 -70 0 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"SomethingAfter", u"camera position 25 -70 0 direction 0 0 10 up 0 10 0 x", std::nullopt},
    {"NoFirstWord", u"position 25 -70 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"WordsSwapped", u"camera direction 25 -70 0 position 0 0 10 up 0 10 0", std::nullopt},
    {"ADecimalPoint", u"camera position 2.5 -70 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"Commas", u"camera position 25, -70, 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"Hexadecimal", u"camera position $19 -70 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"HexadecimalZeroX", u"camera position 0x19 -70 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"PastTheTop", u"camera position 2147483648 0 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"PastTheBottom", u"camera position -2147483649 0 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"FarPastTheTop", u"camera position 99999999999999999999999999 0 0 direction 0 0 10 up 0 10 0",
     std::nullopt},
    {"ALoneSign", u"camera position - 0 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"TwoSigns", u"camera position +-5 0 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"ASignAfterTheDigits", u"camera position 5- 0 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"ASecondLine", u"camera position 25 -70 0\ndirection 0 0 10 up 0 10 0", std::nullopt},
    {"TwoLineEnds", u"camera position 25 -70 0 direction 0 0 10 up 0 10 0\n\n", std::nullopt},
    {"OtherDigits", u"camera position \u0662\u0665 -70 0 direction 0 0 10 up 0 10 0", std::nullopt},
    {"ANoBreakSpace", u"camera position 25\u00a0-70 0 direction 0 0 10 up 0 10 0", std::nullopt},
    // U+0130 is a letter some case rules fold into "i".
    {"ALetterOfAnotherScript", u"camera pos\u0130tion 25 -70 0 direction 0 0 10 up 0 10 0",
     std::nullopt},
    {"ANul", u"camera position 25 -70 0 direction 0 0 10 up 0 10 0\u0000"sv, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Lines, CameraLineRead, ::testing::ValuesIn(kLines), CaseName());

} // namespace
