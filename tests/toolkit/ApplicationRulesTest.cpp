/*
 * Checks two text rules of TApplication, the title taken from an executable's path and the wording
 * of an exception message. Each rule has a table of inputs with expected results, and one
 * parameterised test runs once per row.
 */
#include "CaseName.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>
#include <string>
#include <toolkit/TApplication.h>

namespace {

using rows::PrintTo;

// The name becomes part of the test's name, so within a table it must be unique and hold only
// letters, digits or underscores.
struct TextCase
{
    const char *name;
    QString input;
    QString expected;
};

class ApplicationTitle : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ApplicationTitle, ComesFromTheExecutableName)
{
    EXPECT_EQ(TApplication::titleFromExecutable(GetParam().input), GetParam().expected);
}

// The rows fix the order of steps: drop the directory, cut at the first dot, keep the first
// character and lower the rest. "/opt/Box.Viewer.bin" becomes "Box.Viewer.bin", then "Box". A
// first character made of two UTF-16 units must survive whole.
const TextCase titleCases[] = {
    {"PlainName", "/usr/bin/boxviewer", "boxviewer"},
    {"NoDirectory", "boxviewer", "boxviewer"},
    {"UpperCaseName", "/opt/BOXVIEWER", "Boxviewer"},
    {"MixedCaseName", "/opt/boxViewer", "boxviewer"},
    {"ExtensionDropped", "/opt/Project1.exe", "Project1"},
    {"EverythingFromFirstDot", "/opt/Box.Viewer.bin", "Box"},
    {"DotInDirectoryOnly", "/opt/v1.2/BoxViewer", "Boxviewer"},
    {"SingleCharacter", "/opt/X", "X"},
    {"NonAsciiLowered", "/opt/ÄRGER", "Ärger"},
    {"FirstCodePointOutsideBmp", "/opt/" + QString::fromUcs4(U"\U0001D400") + "BC",
     QString::fromUcs4(U"\U0001D400") + "bc"},
    {"LeadingDotLeavesNothing", "/opt/.boxviewer", ""},
    {"DirectoryOnly", "/opt/", ""},
    {"Empty", "", ""},
};

// Gives names such as Rule/ApplicationTitle.ComesFromTheExecutableName/PlainName.
INSTANTIATE_TEST_SUITE_P(Rule, ApplicationTitle, ::testing::ValuesIn(titleCases), CaseName());

class ExceptionText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ExceptionText, EndsWithAFullStopWhenTheLastCharacterIsAboveIt)
{
    EXPECT_EQ(TApplication::exceptionText(GetParam().input), GetParam().expected);
}

// The last character is compared with "." (0x2E) by code: above it a full stop is added, otherwise
// the text stays as it is. Empty text has no last character and stays empty.
const TextCase exceptionCases[] = {
    {"Empty", "", ""},
    {"Letter", "3D device not found", "3D device not found."},
    {"Digit", "Necessary since DirectX 6", "Necessary since DirectX 6."},
    {"AlreadyFullStop", "DDraw.dll not loaded.", "DDraw.dll not loaded."},
    {"Ellipsis", "Wait...", "Wait..."},
    {"Slash", "a/", "a/."}, // "/" is 0x2F, just above "."
    {"Minus", "a-", "a-"},  // "-" is 0x2D, just below "."
    {"Comma", "a,", "a,"},  // 0x2C
    {"Exclamation", "Stop!", "Stop!"},
    {"Parenthesis", "(sic)", "(sic)"},
    {"Question", "Why?", "Why?."}, // "?" is 0x3F
    {"Colon", "Reason:", "Reason:."},
    {"TrailingSpace", "Oops ", "Oops "},
    {"TrailingNewline", "Oops\n", "Oops\n"},
    {"NonAscii", "Fehler ä", "Fehler ä."},
    {"OnlyFullStop", ".", "."},
};

INSTANTIATE_TEST_SUITE_P(Rule, ExceptionText, ::testing::ValuesIn(exceptionCases), CaseName());

} // namespace
