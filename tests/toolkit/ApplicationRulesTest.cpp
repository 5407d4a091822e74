/*
 * Checks three text rules of the toolkit against tables of cases: the title made from an
 * executable's path, the full stop added to an exception's text, and the message for a thread that
 * could not be started. GoogleTest makes one test instance of each table row, CaseName names it
 * after the row's `name`, and the test body reads the row through GetParam(). The functions under
 * test are called without an object and their results compared as whole strings, so the rows do
 * not depend on their order.
 */
#include "CaseName.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <toolkit/TApplication.h>
#include <toolkit/ToolkitStart.h>

namespace {

using rows::PrintTo;

struct TextCase
{
    // GoogleTest accepts only letters, digits and underscores here, and a name may occur once per
    // table.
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

// The directory goes first, then all from the first dot, then the first code point stays as it is
// and the rest is lowered: "/opt/Box.Viewer.bin" gives "Box.Viewer.bin", then "Box". Cutting at
// the dot first would break "/opt/v1.2/BoxViewer". A code point outside the BMP takes two QChars,
// which must stay together.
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

INSTANTIATE_TEST_SUITE_P(Rule, ApplicationTitle, ::testing::ValuesIn(titleCases), CaseName());

class ExceptionText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ExceptionText, EndsWithAFullStopWhenTheLastCharacterIsAboveIt)
{
    EXPECT_EQ(TApplication::exceptionText(GetParam().input), GetParam().expected);
}

// The last character is compared with "." (0x2E), and only a greater one gets a full stop. So ")"
// (0x29), "!" (0x21), a space and a newline stay as they are, while "?" and ":" get one. Empty
// text stays empty.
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

struct RefusedThreadCase
{
    const char *name;
    ToolkitStart::ThreadLimits limits;
    QString limitsSaid; // what follows Qt's words
};

class RefusedThread : public ::testing::TestWithParam<RefusedThreadCase>
{
};

TEST_P(RefusedThread, GivesQtsWordsAndTheLimitsInForce)
{
    const QString qtSays =
        QStringLiteral("QThread::start: Thread creation error (Resource temporarily unavailable)");
    EXPECT_EQ(ToolkitStart::refusedThreadMessage(u"boxviewer", qtSays, GetParam().limits),
              "boxviewer cannot go on: Qt could not start a thread it waits for (" + qtSays + ")" +
                  GetParam().limitsSaid);
}

// The first limit is a count, the second a number of bytes shown in KiB: 100 << 20 is 104857600
// bytes, or 102400 KiB. An unset limit is left out, and with neither set the whole clause goes.
const RefusedThreadCase kRefusedThreadCases[] = {
    {"NoLimitSet", {}, ""},
    {"ThreadsLimited",
     {1, std::nullopt},
     "; limits in force: this user's processes and threads limited to 1 (ulimit -u)"},
    {"AddressSpaceLimited",
     {std::nullopt, 100ull << 20},
     "; limits in force: the address space limited to 102400 KiB (ulimit -v)"},
    {"Both",
     {4096, 250ull << 20},
     "; limits in force: this user's processes and threads limited to 4096 (ulimit -u), the "
     "address space limited to 256000 KiB (ulimit -v)"},
};

INSTANTIATE_TEST_SUITE_P(Limits, RefusedThread, ::testing::ValuesIn(kRefusedThreadCases),
                         CaseName());

} // namespace
