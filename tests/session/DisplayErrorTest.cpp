// A set-up failure's words and cause: the line standard error gets, kept to one line, the
// wording of a retained-mode call that failed, and what the line adds when memory is short.

#include "MemoryRoom.h"

#include <CaseName.h>
#include <fstream>
#include <gtest/gtest.h>
#include <session/DisplayError.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using rows::PrintTo;

// Checks the words a failed set-up puts on standard error and the memory readings that can be
// added to them. Table rows drive DisplayError's line and memoryNote, while failedCall is checked
// by direct calls. The memory part has two halves: memoryNote is given made-up MemoryRoom values,
// so its wording doesn't depend on the machine, and memoryRoomNow is then read in a real process.
// That reading happens in a forked child which lowers its own limits and sends the numbers back
// through a pipe, so the test process keeps the limits it started with.
struct LineCase
{
    const char *name;
    std::string cause;
    std::string line;
};

class DisplayErrorLine : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(DisplayErrorLine, IsTheWordsAndTheCauseOnOneLine)
{
    const display::DisplayError error("Surface cannot be made", GetParam().cause);
    EXPECT_STREQ(error.what(), "Surface cannot be made") << "the box's words stay as they are";
    EXPECT_EQ(error.line(), GetParam().line);
    // The cause is already cleaned when read on its own, not just when line() joins it to the
    // words.
    EXPECT_EQ(error.cause().find_first_of("\n\r\t\x1b\x7f"), std::string::npos);
}

const LineCase kLineCases[] = {
    {"WithACause", "glRenderbufferStorage(GL_RGBA8, 529 x 377) failed: GL_OUT_OF_MEMORY",
     "Surface cannot be made: glRenderbufferStorage(GL_RGBA8, 529 x 377) failed: "
     "GL_OUT_OF_MEMORY"},
    {"WithoutOne", "", "Surface cannot be made"},
    {"ControlCharactersInAPath", "/tmp/a\nb\r\tc\x1b[2J\x7f: cannot be opened",
     "Surface cannot be made: /tmp/a?b??c?[2J?: cannot be opened"},
    {"NonAsciiKept", "/home/jos\xc3\xa9/libd3drm.so: cannot be opened",
     "Surface cannot be made: /home/jos\xc3\xa9/libd3drm.so: cannot be opened"},
};

INSTANTIATE_TEST_SUITE_P(Causes, DisplayErrorLine, ::testing::ValuesIn(kLineCases), CaseName());

TEST(FailedCall, NamesTheResultOrSaysNoObjectCame)
{
    EXPECT_EQ(display::failedCall("CreateViewport", D3DRMERR_OUTOFMEMORY),
              "CreateViewport failed: D3DRMERR_OUTOFMEMORY");
    EXPECT_EQ(display::failedCall("Direct3DRMCreate", D3DRMERR_BADOBJECT),
              "Direct3DRMCreate failed: D3DRMERR_BADOBJECT");
    // A call can report success and still leave no object, so D3DRM_OK gets wording of its own
    // instead of "failed".
    EXPECT_EQ(display::failedCall("Direct3DRMCreate", D3DRM_OK), "Direct3DRMCreate gave no object");
    // A result without a known name is given as its number.
    EXPECT_EQ(display::failedCall("CreateFrame", -42), "CreateFrame failed: error -42");
}

struct MemoryCase
{
    const char *name;
    // Rows fill this in the order address space limit, address space in use, data limit, data in
    // use, all in bytes. An empty limit means that none is set.
    display::MemoryRoom room;
    std::string note;
};

class MemoryNote : public ::testing::TestWithParam<MemoryCase>
{
};

TEST_P(MemoryNote, NamesEachLimitThatLeavesTheDriverTooLittle)
{
    EXPECT_EQ(display::memoryNote(GetParam().room), GetParam().note);
}

constexpr unsigned long long kMiB = 1ull << 20;

// What is free is the limit less what is in use: 250 - 150 = 100 MiB, printed as 102400 KiB. With
// 120 MiB in use under a limit of 100 the unsigned difference would wrap, so 0 is expected there.
// Exactly kDriverRoom free is enough and gives no note. When both limits are short, one note names
// both, address space first.
const MemoryCase kMemoryCases[] = {
    {"NoLimits", {}, ""},
    {"AddressSpaceShort",
     {250 * kMiB, 150 * kMiB, std::nullopt, 0},
     "; the driver may lack the memory to load: the address space is limited to 256000 KiB "
     "(ulimit -v), 102400 KiB of it free"},
    {"AddressSpaceAllTaken",
     {100 * kMiB, 120 * kMiB, std::nullopt, 0},
     "; the driver may lack the memory to load: the address space is limited to 102400 KiB "
     "(ulimit -v), 0 KiB of it free"},
    {"AddressSpaceWithRoom", {8192 * kMiB, 200 * kMiB, std::nullopt, 0}, ""},
    {"JustRoomEnough", {display::kDriverRoom + 10 * kMiB, 10 * kMiB, std::nullopt, 0}, ""},
    {"DataShort",
     {std::nullopt, 0, 300 * kMiB, 100 * kMiB},
     "; the driver may lack the memory to load: the data segment is limited to 307200 KiB "
     "(ulimit -d), 204800 KiB of it free"},
    {"BothShort",
     {250 * kMiB, 150 * kMiB, 300 * kMiB, 100 * kMiB},
     "; the driver may lack the memory to load: the address space is limited to 256000 KiB "
     "(ulimit -v), 102400 KiB of it free, the data segment is limited to 307200 KiB (ulimit "
     "-d), 204800 KiB of it free"},
};

INSTANTIATE_TEST_SUITE_P(Limits, MemoryNote, ::testing::ValuesIn(kMemoryCases), CaseName());

// What the process holds under its limits, read as it runs: in a child given limits of its
// own, beside the kernel's other account of the same (/proc/self/statm, in pages).
TEST(MemoryRoomNow, ReadsTheLimitsInForceAndWhatIsInUse)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Limits hold for a whole process, so they are set in a child and end with it.
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // Limits well above what the process holds (much, under a sanitizer's shadow).
        const unsigned long long page = static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
        // Only the first and sixth numbers are used; the four between are read to get past them.
        // Multiplying by the page size gives bytes, the unit of the limits and of MemoryRoom.
        const auto accounts = [page] {
            std::ifstream statm("/proc/self/statm");
            unsigned long long size = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
            statm >> size >> resident >> shared >> text >> library >> data;
            return std::pair{size * page, data * page};
        };
        const auto [sizeBefore, dataBefore] = accounts();
        const rlimit addressSpace{sizeBefore + (8ull << 30), RLIM_INFINITY};
        const rlimit data{dataBefore + (6ull << 30), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &addressSpace) != 0 || setrlimit(RLIMIT_DATA, &data) != 0)
            std::_Exit(2);
        const display::MemoryRoom room = display::memoryRoomNow();
        const auto [size, dataNow] = accounts();
        // Each limit is sent as its difference from the one set, so 0 means a match. A missing
        // limit counts as 0 and wraps to a huge number, which the parent's check rejects. The
        // in-use readings follow as pairs, 1 with 2 and 4 with 5.
        const unsigned long long report[] = {room.addressSpaceLimit.value_or(0) -
                                                 addressSpace.rlim_cur,
                                             room.addressSpaceInUse,
                                             size,
                                             room.dataLimit.value_or(0) - data.rlim_cur,
                                             room.dataInUse,
                                             dataNow};
        const bool written = write(ends[1], report, sizeof report) == ssize_t(sizeof report);
        // _Exit runs no exit handlers or static destructors and never returns to the test runner,
        // which the child holds a copy of.
        std::_Exit(written ? 0 : 1);
    }
    // The parent must give up its own write end before reading, or a child that died without
    // writing would leave the read waiting for ever.
    close(ends[1]);
    unsigned long long report[6] = {};
    const ssize_t got = read(ends[0], report, sizeof report);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
    ASSERT_EQ(got, ssize_t(sizeof report));
    EXPECT_EQ(report[0], 0u) << "the address space's limit as set";
    EXPECT_EQ(report[3], 0u) << "the data segment's limit as set";
    // Read a moment apart, and the second account counts the stack with the data.
    constexpr double kSlack = 32.0 * (1 << 20);
    // The slack alone would let a reading of 0 pass for a process smaller than 32 MiB, hence the
    // separate check.
    EXPECT_GT(report[1], 0u);
    EXPECT_NEAR(static_cast<double>(report[1]), static_cast<double>(report[2]), kSlack);
    EXPECT_GT(report[4], 0u);
    EXPECT_NEAR(static_cast<double>(report[4]), static_cast<double>(report[5]), kSlack);
}

TEST(MemoryRoomNow, NoLimitNoNote)
{
    rlimit addressSpace{}, data{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &addressSpace), 0);
    ASSERT_EQ(getrlimit(RLIMIT_DATA, &data), 0);
    // Limits are inherited from whatever started the tests, and under one the expectations below
    // would not hold.
    if (addressSpace.rlim_cur != RLIM_INFINITY || data.rlim_cur != RLIM_INFINITY) {
        GTEST_SKIP() << "the test runs under a memory limit of its own";
    }
    const display::MemoryRoom room = display::memoryRoomNow();
    EXPECT_FALSE(room.addressSpaceLimit);
    EXPECT_FALSE(room.dataLimit);
    EXPECT_EQ(display::memoryNote(room), "");
}

} // namespace
