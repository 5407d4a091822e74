// How far the view lags behind a held key, on the X server at $DISPLAY: the
// real program, its camera looking at the box's front face, gets the Up key
// 200 times a second for one second in sx (as a fast key repeat gives it),
// moving the box across the view a step at a time. Two figures per round:
//   lag:   from the last key sent to the last change of the view, which must
//          then show the box where 200 steps put it (no step lost);
//   close: from a close request sent right after a second such burst (Down)
//          to the program's exit.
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
        if (!XSession::waitFor([&] { return row().pixel(264, 0) == 0xff000000u; }, 30s))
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
        const int edge = rightEdge(row());
        const int expected =
            static_cast<int>(264 + (2.0 - (kStart + kSteps) / 10.0) * kPixelsPerUnit);
        if (std::abs(edge - expected) > 3)
            throw std::runtime_error("the view shows the box's edge at " + std::to_string(edge) +
                                     ", not at " + std::to_string(expected) + ": steps were lost");
        return std::max(0.0, msBetween(last, changed));
    }

    double closeMs()
    {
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

    // Watches the view's centre row until it has not changed for a second; when it last did.
    Clock::time_point settle()
    {
        QImage seen = row();
        Clock::time_point changed = Clock::now();
        const Clock::time_point giveUp = changed + 60s;
        while (Clock::now() - changed < 1s) {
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

void keyRepeatLag(benchmark::State &state, const QString &program)
{
    Spread lag, close;
    try {
        for (auto _ : state) {
            Round round(program);
            const double lagged = round.lagMs();
            lag.add(lagged);
            close.add(round.closeMs());
            state.SetIterationTime(lagged / 1e3);
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        return;
    }
    lag.report(state, "lag");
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
    benchmark::RegisterBenchmark("KeyRepeatLag/200Hz", keyRepeatLag, program)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
