// How far the view lags behind a held key, on the X server at $DISPLAY: the
// real program, its camera looking at the box's front face, gets the Up key
// 200 times a second for one second in sx (as a fast key repeat gives it),
// moving the box across the view a step at a time. Two figures per round:
//   lag:   from the last key sent to the last change of the view, which must
//          then show the box where 200 steps put it (no step lost);
//   close: from a close request sent right after a second such burst (Down)
//          to the program's exit.
// The same two figures for the wheel over sx turned as fast as the X server
// takes it (1,500 notches up, then 1,400 down: the view must end 100 steps on),
// and the lag for a Shift drag on the view of 1,000 motions as fast as the
// server takes them (the box's edge must end under where the pointer let go).
// Each benchmark iteration is one round with a program of its own; the
// counters are min / median / max over the rounds, in milliseconds.
// --program=PATH measures another build of the program (e.g. an older one, for a
// before-and-after figure on the same machine at the same time).

#include "ChildProgram.h"
#include "Rounds.h"
#include "ViewerLayout.h"
#include "XSession.h"

#include <QImage>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace viewer;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 200;  // keys a second
constexpr int kSteps = 200; // one second of them
constexpr int kNotchesUp = 1500;
constexpr int kNotchesDown = 1400;
constexpr int kDragMotions = 1000;
constexpr int kStart = -100;
// The row through the view's centre; the box's front face crosses it.
constexpr int kRow = 188;
// Camera x = X puts the front face's right edge at 264 + (2 - X) * 377 / 14.
constexpr double kPixelsPerUnit = 377.0 / 14.0;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class Round
{
public:
    explicit Round(const QString &program) : m_program(program)
    {
        m_x = XSession::open();
        m_keys = XSession::open();
        if (!m_x || !m_keys)
            throw std::runtime_error("no X server with XTest at $DISPLAY");
        const auto window = m_x->findWindow("Form1", 30s, m_program.pid());
        if (!window)
            throw std::runtime_error("the main window did not appear");
        m_window = *window;
        m_origin = m_x->clientOrigin(m_window);
        // The window painted and its view black: a mapped window shows the black root
        // window through it until its first paint.
        if (!XSession::waitFor([&] { return shownInitialised(*m_x, m_origin); }, 30s))
            throw std::runtime_error("the view never turned black");
        // Looking along +z with y up, from x = kStart / 10.
        enter(kS3, "10");
        enter(kS5, "10");
        enter(kSx, QString::number(kStart));
        settle();
    }

    double lagMs()
    {
        const Clock::time_point last = burst("Up");
        const Clock::time_point changed = settle();
        expectRightEdgeAt(kStart + kSteps);
        return std::max(0.0, msBetween(last, changed));
    }

    double wheelLagMs()
    {
        const Clock::time_point last = wheelStorm();
        const int tenths = kStart + kNotchesUp - kNotchesDown;
        const Clock::time_point changed = settle(
            [&](const QImage &line) { return std::abs(rightEdge(line) - edgeAt(tenths)) <= 3; });
        expectRightEdgeAt(tenths);
        return std::max(0.0, msBetween(last, changed));
    }

    double dragLagMs()
    {
        // Grabbing the front face, which shows at the view's right.
        const int before = leftEdge(row());
        const QPoint from = m_origin + kView + QPoint(before + 20, kRow);
        const QPoint to = from - QPoint(200, 0);
        m_keys->movePointer(from);
        m_keys->key("Shift_L", true);
        m_keys->button(1, true);
        for (int i = 1; i <= kDragMotions; ++i)
            m_keys->movePointer(from + (to - from) * i / kDragMotions);
        m_keys->button(1, false);
        m_keys->key("Shift_L", false);
        const Clock::time_point last = Clock::now();
        const Clock::time_point changed = settle(
            [&](const QImage &line) { return std::abs(leftEdge(line) - (before - 200)) <= 2; });
        const int edge = leftEdge(row());
        if (std::abs(edge - (before - 200)) > 2)
            throw std::runtime_error("the box's edge ended at " + std::to_string(edge) +
                                     ", not under the pointer at " + std::to_string(before - 200));
        return std::max(0.0, msBetween(last, changed));
    }

    // Closing right after a storm of the given kind.
    double closeMs(bool afterWheel = false)
    {
        if (afterWheel)
            wheelStorm();
        else
            burst("Down");
        const Clock::time_point asked = Clock::now();
        m_x->closeWindow(m_window);
        if (!m_program.waitForExit(60s))
            throw std::runtime_error("the program did not exit");
        return msBetween(asked, Clock::now());
    }

private:
    QImage row() { return m_x->grab(m_origin + kView + QPoint(0, kRow), {kViewSize.width(), 1}); }

    static int rightEdge(const QImage &line)
    {
        for (int x = line.width() - 1; x >= 0; --x)
            if (qGreen(line.pixel(x, 0)) > 100)
                return x;
        return -1;
    }

    static int leftEdge(const QImage &line)
    {
        for (int x = 0; x < line.width(); ++x)
            if (qGreen(line.pixel(x, 0)) > 100)
                return x;
        return -1;
    }

    // The box's front face's right edge where the camera at sx = tenths puts it.
    static int edgeAt(int tenths)
    {
        return static_cast<int>(264 + (2.0 - tenths / 10.0) * kPixelsPerUnit);
    }

    void expectRightEdgeAt(int tenths)
    {
        const int edge = rightEdge(row());
        const int expected = edgeAt(tenths);
        if (std::abs(edge - expected) > 3)
            throw std::runtime_error("the view shows the box's edge at " + std::to_string(edge) +
                                     ", not at " + std::to_string(expected) + ": steps were lost");
    }

    // The wheel over sx, kNotchesUp notches then kNotchesDown back, as fast as the server
    // takes them, from a connection of its own; when the last went.
    Clock::time_point wheelStorm()
    {
        m_keys->scroll(m_origin + kSx, kNotchesUp);
        m_keys->scroll(m_origin + kSx, -kNotchesDown);
        return Clock::now();
    }

    void enter(QPoint spin, const QString &text)
    {
        m_x->click(m_origin + spin);
        m_x->pressKey("End");
        for (int i = 0; i < 12; ++i)
            m_x->pressKey("BackSpace");
        m_x->typeText(text);
    }

    // The key kSteps times at kRate a second, from a connection of its own; when the last went.
    Clock::time_point burst(const char *key)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            std::this_thread::sleep_until(start + i * std::chrono::microseconds(1'000'000 / kRate));
            m_keys->pressKey(key);
        }
        return Clock::now();
    }

    // Watches the view's centre row until it shows what done asks for (anything, by
    // default) and has not changed for a second; when it last did. A view that passes
    // through pictures without the box for a while (a backlog of steps far to one side) is
    // not taken for a settled one.
    Clock::time_point settle(const std::function<bool(const QImage &)> &done = nullptr)
    {
        QImage seen = row();
        Clock::time_point changed = Clock::now();
        const Clock::time_point giveUp = changed + 60s;
        while (Clock::now() - changed < 1s || (done && !done(seen))) {
            if (Clock::now() > giveUp)
                throw std::runtime_error("the view never settled");
            const QImage now = row();
            if (now != seen) {
                seen = now;
                changed = Clock::now();
            }
        }
        return changed;
    }

    // The program on the X server, ended if a round ends early.
    ChildProgram m_program;
    std::unique_ptr<XSession> m_x;
    std::unique_ptr<XSession> m_keys;
    unsigned long m_window = 0;
    QPoint m_origin;
};

enum class Storm
{
    HeldKey,
    Wheel,
    Drag,
};

void inputLag(benchmark::State &state, const QString &program, Storm storm)
{
    Spread lag, close;
    try {
        for (auto _ : state) {
            Round round(program);
            double lagged = 0;
            switch (storm) {
            case Storm::HeldKey:
                lagged = round.lagMs();
                close.add(round.closeMs());
                break;
            case Storm::Wheel:
                lagged = round.wheelLagMs();
                close.add(round.closeMs(true));
                break;
            case Storm::Drag:
                lagged = round.dragLagMs();
                break;
            }
            lag.add(lagged);
            state.SetIterationTime(lagged / 1e3);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    lag.report(state, "lag");
    if (!close.empty())
        close.report(state, "close");
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    benchmark::Initialize(&argc, argv);
    QString program = QStringLiteral(BOXVIEWER_EXECUTABLE);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--program="))
            program = QString::fromStdString(argument.substr(10));
    }
    for (const auto &[name, storm] : {std::pair("KeyRepeatLag/200Hz", Storm::HeldKey),
                                      std::pair("WheelStorm/1500up1400down", Storm::Wheel),
                                      std::pair("DragStorm/1000motions", Storm::Drag)})
        benchmark::RegisterBenchmark(name, inputLag, program, storm)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
