// The vertical-blank clock on a fake timer and a fake display: how long each wait is, without
// sleeping, and the fall-back from an unanswering DRM device.

#include <CaseName.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vblank/DrmVBlank.h>
#include <vblank/VBlankClock.h>
#include <vector>

// For the rows both outside and inside the file's unnamed namespace.
using rows::PrintTo;

using namespace std::chrono_literals;
using vblank::VBlankClock;
using Duration = VBlankClock::Clock::duration;
using TimePoint = VBlankClock::Clock::time_point;

namespace {

using rows::PrintTo;

// The timer lambdas, the scripted display and the test body share one of these through a
// shared_ptr, so time moved by one is seen by the rest. It starts at the clock's epoch, which puts
// the ticks of a 50 Hz clock at 0, 20, 40 ms and so on.
struct FakeTime
{
    TimePoint now{};
    // Holds only what was slept through the timer. Time a display wait takes moves now but is not
    // noted here, which is how a test tells the two apart.
    std::vector<Duration> sleeps;
};

// Both lambdas hold the shared_ptr by value, so the state lives as long as any clock using it. A
// sleep moves now by exactly what was asked, with no oversleeping, so waits can be compared for
// equality.
VBlankClock::Timer timerOn(const std::shared_ptr<FakeTime> &time)
{
    return {[time] { return time->now; },
            [time](Duration d) {
                time->sleeps.push_back(d);
                time->now += d;
            }};
}

// The cast cuts off toward zero to whole clock units: with nanoseconds, 60 Hz gives 16,666,666 ns.
// The rate test compares exactly, so the clock has to round its period the same way.
Duration periodOf(double hz)
{
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / hz));
}

} // namespace

struct RateCase
{
    const char *name;
    double reported;
    // The rate whose period the clock must run at, after unusable reports are replaced and extreme
    // ones limited.
    double used;
};

class VBlankRateTest : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(VBlankRateTest, RunsAtTheScreensRateOr60Hz)
{
    auto time = std::make_shared<FakeTime>();
    const VBlankClock clock(GetParam().reported, timerOn(time));
    EXPECT_EQ(clock.period(), periodOf(GetParam().used));
    EXPECT_FALSE(clock.usesDrm());
}

// NaN needs its own row because it compares false with everything, so a check for zero or less
// alone would let it through. The 1e9 row expects a cap at 1000 Hz, a period of 1 ms.
const RateCase kRateCases[] = {
    {"Reported60", 60.0, 60.0},
    {"Reported144", 144.0, 144.0},
    {"Unknown", 0.0, 60.0},
    {"Negative", -75.0, 60.0},
    {"NotANumber", std::numeric_limits<double>::quiet_NaN(), 60.0},
    {"Infinite", std::numeric_limits<double>::infinity(), 60.0},
    {"AbsurdlyFast", 1e9, 1000.0},
};

INSTANTIATE_TEST_SUITE_P(Rates, VBlankRateTest, ::testing::ValuesIn(kRateCases), CaseName());

struct TickCase
{
    const char *name;
    Duration sinceStart; // when the wait begins, from the timer's epoch; period 20 ms
    Duration wait;
};

class VBlankTickTest : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(VBlankTickTest, WaitsUntilTheNextTickNeverLongerThanAPeriod)
{
    auto time = std::make_shared<FakeTime>();
    VBlankClock clock(50.0, timerOn(time));
    // Moved after the clock is made, so the wait begins at this distance from the epoch; a
    // negative value puts it before the epoch.
    time->now += GetParam().sinceStart;
    EXPECT_EQ(clock.untilNextTick(time->now), GetParam().wait);
    clock.wait();
    // Exactly one sleep, of the length untilNextTick gave for the same instant.
    EXPECT_EQ(time->sleeps, std::vector<Duration>{GetParam().wait});
}

// A wait that begins on a tick lasts a whole period, never zero. At 30 ms the tick at 20 is gone
// and the next is at 40, hence 10 ms. 20 s is 1000 whole periods, so 7 ms past it leaves 13. At -5
// ms the next tick is the epoch itself; C++'s remainder is negative there, and 20 - (-5 % 20)
// would give 25 ms, longer than a period.
const TickCase kTickCases[] = {
    {"AtAStartWaitsAWholePeriod", 0ms, 20ms},
    {"WithinAPeriod", 5ms, 15ms},
    {"JustBeforeATick", 19ms, 1ms},
    {"OnALaterTick", 60ms, 20ms},
    {"LateByHalfAPeriodSkipsTheMissedTick", 30ms, 10ms},
    {"LongAfterTheStart", 20s + 7ms, 13ms},
    {"BeforeTheStart", -5ms, 5ms},
};

INSTANTIATE_TEST_SUITE_P(Ticks, VBlankTickTest, ::testing::ValuesIn(kTickCases), CaseName());

// Two programs on one screen see one vertical blank: clocks of a rate made at
// other moments tick at the same instants.
TEST(VBlankClockTest, ClocksOfOneRateTickTogetherWhenEverTheyWereMade)
{
    auto time = std::make_shared<FakeTime>();
    // One hour is a whole number of 20 ms periods, so only the 3 ms counts. Were ticks counted
    // from each clock's making, the first would have 7 ms left and the second 18 ms, not 4 ms
    // each.
    time->now += 1h + 3ms;
    const VBlankClock first(50.0, timerOn(time));
    time->now += 11ms;
    const VBlankClock second(50.0, timerOn(time));
    time->now += 2ms; // 1 h and 16 ms: 4 ms before a tick of 50 Hz
    EXPECT_EQ(first.untilNextTick(time->now), 4ms);
    EXPECT_EQ(second.untilNextTick(time->now), 4ms);
}

TEST(VBlankClockTest, ASlowStepStretchesTheIntervalInsteadOfPilingUp)
{
    auto time = std::make_shared<FakeTime>();
    VBlankClock clock(50.0, timerOn(time));
    const TimePoint start = time->now;
    std::vector<Duration> presents;
    // Steps taking 5, 25, 5 and 45 ms before each present.
    for (const Duration work : {5ms, 25ms, 5ms, 45ms}) {
        // The steps end at 5, 45, 65 and 125 ms, and each present lands on the next tick: 20, 60,
        // 80, 140. Missed ticks are not made up with shorter waits.
        time->now += work;
        clock.wait();
        presents.push_back(time->now - start);
    }
    EXPECT_EQ(presents, (std::vector<Duration>{20ms, 60ms, 80ms, 140ms}));
}

namespace {

using Answer = std::pair<vblank::VBlankWait::Result, Duration>;

// A display whose waits answer as scripted, each taking its time on the fake clock; it notes
// the timeout of every wait it is asked for.
class ScriptedDisplay final : public vblank::VBlankWait
{
public:
    // The clock takes ownership of the display, so the list of timeouts is shared for the test to
    // read it afterwards.
    ScriptedDisplay(std::shared_ptr<FakeTime> time, std::vector<Answer> script,
                    std::shared_ptr<std::vector<Duration>> asked)
        : m_time(std::move(time)), m_script(std::move(script)), m_asked(std::move(asked))
    {
    }
    Result wait(std::chrono::nanoseconds timeout) override
    {
        m_asked->push_back(std::chrono::duration_cast<Duration>(timeout));
        // at() throws when the clock asks more often than scripted, so an extra wait fails the
        // test instead of reading past the end.
        const auto [result, took] = m_script.at(m_next++);
        m_time->now += took;
        return result;
    }

private:
    std::shared_ptr<FakeTime> m_time;
    std::vector<Answer> m_script;
    std::size_t m_next = 0;
    std::shared_ptr<std::vector<Duration>> m_asked;
};

} // namespace

TEST(VBlankClockTest, AfterATimeoutTheDisplayIsAskedAgainAndNoFrameIsWaitedForTwice)
{
    using Result = vblank::VBlankWait::Result;
    auto time = std::make_shared<FakeTime>();
    auto asked = std::make_shared<std::vector<Duration>>();
    VBlankClock clock(50.0, timerOn(time),
                      std::make_unique<ScriptedDisplay>(time,
                                                        std::vector<Answer>{{Result::VBlank, 7ms},
                                                                            {Result::Timeout, 20ms},
                                                                            {Result::VBlank, 12ms},
                                                                            {Result::VBlank, 20ms}},
                                                        asked));
    const TimePoint start = time->now;
    std::vector<Duration> presents;
    for (int frame = 0; frame < 4; ++frame) {
        clock.wait();
        presents.push_back(time->now - start);
    }
    // The timed-out wait took its period; the clock did not sleep on top of it.
    EXPECT_EQ(presents, (std::vector<Duration>{7ms, 27ms, 39ms, 59ms}));
    EXPECT_TRUE(time->sleeps.empty());
    EXPECT_EQ(*asked, std::vector<Duration>(4, 20ms)) << "each wait bounded by one period";
    EXPECT_TRUE(clock.usesDrm());
}

// The failure takes no time, so the same call still sleeps from 5 ms to the tick at 20, and the
// second sleeps a whole period. The script holds a single answer, and asked stays at one.
TEST(VBlankClockTest, ADisplayThatFailsIsDroppedForGoodAndTheTickTakesItsPlace)
{
    using Result = vblank::VBlankWait::Result;
    auto time = std::make_shared<FakeTime>();
    auto asked = std::make_shared<std::vector<Duration>>();
    VBlankClock clock(
        50.0, timerOn(time),
        std::make_unique<ScriptedDisplay>(time, std::vector<Answer>{{Result::Failed, 0ms}}, asked));
    time->now += 5ms;
    clock.wait();
    clock.wait();
    EXPECT_EQ(asked->size(), 1u);
    EXPECT_FALSE(clock.usesDrm());
    EXPECT_EQ(time->sleeps, (std::vector<Duration>{15ms, 20ms}));
}

TEST(DrmVBlankTest, AMissingDeviceIsNotOpened)
{
    EXPECT_EQ(vblank::DrmVBlank::open("/nonexistent/dri/card0", 0), nullptr);
}

TEST(DrmVBlankTest, ACrtcNoRequestCanNameIsNotWaitedOn)
{
    // /dev/null can be opened, so the null results below come from the index alone; 31 is the
    // largest that five bits hold.
    EXPECT_NE(vblank::DrmVBlank::open("/dev/null", 31), nullptr);
    EXPECT_EQ(vblank::DrmVBlank::open("/dev/null", 32), nullptr);
    EXPECT_EQ(vblank::DrmVBlank::open("/dev/null", -1), nullptr);
}

struct RequestCase
{
    int crtcIndex;
    std::optional<std::uint32_t> type;
};

// GoogleTest finds this by argument type and prints the row with it in failure messages.
void PrintTo(const RequestCase &c, std::ostream *os)
{
    *os << "crtc " << c.crtcIndex;
}

class DrmVBlankRequest : public ::testing::TestWithParam<RequestCase>
{
};

// The number is shifted up by one bit: CRTC 5 gives 0xa, and with the relative bit 0xb. An index
// outside 0 to 31 gives no type.
TEST_P(DrmVBlankRequest, NamesItsCrtc)
{
    EXPECT_EQ(vblank::DrmVBlank::requestType(GetParam().crtcIndex), GetParam().type);
}

// Relative (0x1) with an event (0x4000000); the second CRTC by its own flag (0x20000000),
// the others by number in bits 1 to 5.
const RequestCase kRequestCases[] = {
    {0, 0x04000001u},  {1, 0x24000001u},   {2, 0x04000005u},   {5, 0x0400000bu},
    {31, 0x0400003fu}, {32, std::nullopt}, {-1, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Crtcs, DrmVBlankRequest, ::testing::ValuesIn(kRequestCases),
                         [](const auto &row) {
                             const int i = row.param.crtcIndex;
                             // Test names may hold only letters, digits and underscores, so -1
                             // cannot be spelled out. Names must also be unique, so a second
                             // negative row would clash.
                             return i < 0 ? std::string("Negative") : "Crtc" + std::to_string(i);
                         });

TEST(DrmVBlankTest, AClockFallsBackForGoodWhenTheDeviceDoesNotAnswer)
{
    // /dev/null opens but answers no vblank request.
    auto drm = vblank::DrmVBlank::open("/dev/null", 0);
    // Stops the test here on null, before the pointer is used below.
    ASSERT_NE(drm, nullptr);
    EXPECT_EQ(drm->wait(20ms), vblank::DrmVBlank::Result::Failed);

    auto time = std::make_shared<FakeTime>();
    VBlankClock clock(50.0, timerOn(time), vblank::DrmVBlank::open("/dev/null", 0));
    // Opening succeeded, so the clock counts on the device until its first wait fails.
    EXPECT_TRUE(clock.usesDrm());
    time->now += 5ms;
    clock.wait();
    EXPECT_FALSE(clock.usesDrm());
    EXPECT_EQ(time->sleeps, std::vector<Duration>{15ms});
}
