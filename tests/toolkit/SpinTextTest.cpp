/*
 * Checks how text is read as a signed 32-bit number, in decimal or in hexadecimal after a prefix.
 * A table pairs each text with its number or with nothing, and one parameterised test puts every
 * row through two functions: parseSpinText(), which reports failure as an empty optional, and
 * readSpinValue(), which gives back a fallback passed by the caller. A separate test feeds the
 * second function texts of about a megabyte. No widget is needed, as both take a plain QString.
 */
#include "CaseName.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <toolkit/SpinText.h>

namespace {

using rows::PrintTo;

// The ends of the range that decimal text may reach; one step past either end must not read at
// all.
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

struct ReadCase
{
    const char *name;
    QString text;
    std::optional<std::int32_t> reads; // nothing: the text does not read
};

class SpinTextRead : public ::testing::TestWithParam<ReadCase>
{
};

// An unusual minimum shows where the text fell back to it.
constexpr std::int32_t fallback = -7;

// Each row is checked twice, so the two functions cannot drift apart: "5-" must give nothing from
// the first and -7 from the second.
TEST_P(SpinTextRead, ReadsAsTheGrammarSays)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(parseSpinText(c.text), c.reads);
    EXPECT_EQ(readSpinValue(c.text, fallback), c.reads.value_or(fallback));
}

// Decimal text beyond 32 bits fails, while hexadecimal is taken as a bit pattern: $FFFFFFFF is -1
// and 0x80000000 the smallest value. Leading zeros do not count towards the eight digits that fit,
// so $0FFFFFFFF still reads as -1 but $100000000 fails. Leading spaces are skipped, though not a
// tab or a no-break space, and a sign goes with decimal digits only.
const ReadCase readCases[] = {
    {"Zero", "0", 0},
    {"Digits", "42", 42},
    {"PlusSign", "+5", 5},
    {"MinusSign", "-5", -5},
    {"MinusZero", "-0", 0},
    {"LeadingZeros", "007", 7},
    {"ManyLeadingZeros", "00000000000000000000000000001", 1},
    {"LeadingSpaces", "   42", 42},
    {"LeadingSpacesThenSign", "  -3", -3},
    {"Largest", "2147483647", int32Max},
    {"Smallest", "-2147483648", int32Min},
    {"OnePastLargest", "2147483648", std::nullopt},
    {"OnePastSmallest", "-2147483649", std::nullopt},
    {"FarPast32Bits", "99999999999999999999999", std::nullopt},
    {"Empty", "", std::nullopt},
    {"OnlySpaces", "   ", std::nullopt},
    {"LoneMinus", "-", std::nullopt},
    {"LonePlus", "+", std::nullopt},
    {"TrailingMinus", "5-", std::nullopt},
    {"TrailingSpace", "5 ", std::nullopt},
    {"TwoSigns", "+-5", std::nullopt},
    {"SpaceAfterSign", "- 5", std::nullopt},
    {"LeadingTab", "\t5", std::nullopt},
    {"LeadingNoBreakSpace", QString(QChar(0x00A0)) + "5", std::nullopt},
    {"DecimalPoint", "1.5", std::nullopt},
    {"DecimalComma", "1,5", std::nullopt},
    {"LoneDecimalPoint", ".", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    // A letter is no decimal digit, not even one of the hexadecimal ones.
    {"HexLetterAfterDecimalDigit", "1a", std::nullopt},
    {"LetterAfterDecimalDigit", "9z", std::nullopt},
    {"LetterAfterHexDigit", "0x1g", std::nullopt},
    {"NulAfterDigits", QString("5") + QChar(u'\0'), std::nullopt},
    {"NulBeforeDigits", QString(QChar(u'\0')) + "5", std::nullopt},
    {"ArabicIndicDigit", QString(QChar(0x0665)), std::nullopt},
    {"FullwidthDigit", QString(QChar(0xFF15)), std::nullopt},
    {"DollarHex", "$10", 16},
    {"LowerXHex", "x1f", 31},
    {"UpperXHex", "X1F", 31},
    {"ZeroXHex", "0xff", 255},
    {"ZeroUpperXHex", "0XFF", 255},
    {"HexAfterSpaces", "  $A", 10},
    {"HexLargestPositive", "$7FFFFFFF", int32Max},
    {"HexPatternSmallest", "0x80000000", int32Min},
    {"HexPatternMinusOne", "$FFFFFFFF", -1},
    {"HexNineDigitsWithLeadingZero", "$0FFFFFFFF", -1},
    {"HexNineSignificantDigits", "$100000000", std::nullopt},
    {"HexFarPast32Bits", "0xFFFFFFFFFFFFFFFFFFFF", std::nullopt},
    {"ZeroXWithoutDigits", "0x", std::nullopt},
    {"DollarWithoutDigits", "$", std::nullopt},
    {"XWithoutDigits", "x", std::nullopt},
    {"HexNonDigit", "0xG", std::nullopt},
    {"HexTrailingCharacter", "$1g", std::nullopt},
    {"SignedHex", "-$5", std::nullopt},
    {"PlusZeroX", "+0x5", std::nullopt},
    {"SpaceAfterHexPrefix", "$ 5", std::nullopt},
    {"DoubledZeroBeforeX", "00x5", std::nullopt},
    {"DecimalDigitsAreNotHex", "1F", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Grammar, SpinTextRead, ::testing::ValuesIn(readCases), CaseName());

// Each text is 1048576 equal characters, some with a short number around them. Length alone must
// not cause a failure: a megabyte of zeros or spaces in front of 12 or -12 still reads, whereas
// the nines are out of range and the minus signs are no number, so both give -7.
TEST(SpinTextLongInput, AMegabyteReadsInOnePassAsTheGrammarSays)
{
    const qsizetype megabyte = 1 << 20;
    EXPECT_EQ(readSpinValue(QString(megabyte, u'9'), fallback), fallback);
    EXPECT_EQ(readSpinValue(QString(megabyte, u'0') + "12", fallback), 12);
    EXPECT_EQ(readSpinValue(QString(megabyte, u' ') + "-12", fallback), -12);
    EXPECT_EQ(readSpinValue("$" + QString(megabyte, u'0') + "1", fallback), 1);
    EXPECT_EQ(readSpinValue(QString(megabyte, u'-'), fallback), fallback);
}

} // namespace
