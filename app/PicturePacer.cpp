/*
 * Draws a requested picture at once or holds it back as a single debt, which a zero-interval timer
 * settles from the event loop. The draw callback must call drawn(), since that time decides
 * whether the next picture can wait.
 */
#include "PicturePacer.h"

#include <toolkit/HandlerBoundary.h>
#include <utility>

PicturePacer::PicturePacer(Draw draw, std::function<bool()> inputPending, QObject *parent)
    : QObject(parent), m_draw(std::move(draw)), m_inputPending(std::move(inputPending))
{
    setClock(nullptr);
    setRefreshPeriod(nullptr);
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, &PicturePacer::drawOwed);
}

void PicturePacer::setClock(std::function<Clock::time_point()> clock)
{
    if (!clock)
        clock = [] { return Clock::now(); };
    m_clock = std::move(clock);
}

void PicturePacer::setRefreshPeriod(std::function<Clock::duration()> period)
{
    if (!period)
        period = [] {
            return std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(1.0 / 60.0));
        };
    m_refreshPeriod = std::move(period);
}

bool PicturePacer::unseen() const
{
    // At 60 Hz, with input waiting, a last picture 10 ms old holds the new one back and one 17 ms
    // old does not. Before the first picture nothing is held back.
    return m_inputPending() && m_lastPicture && m_clock() - *m_lastPicture < m_refreshPeriod();
}

void PicturePacer::request()
{
    if (unseen()) {
        m_owed = true;
        m_settle.start();
        return;
    }
    m_draw(false);
}

void PicturePacer::drawn()
{
    m_owed = false;
    m_lastPicture = m_clock();
}

void PicturePacer::drawOwed()
{
    // A picture drawn meanwhile clears the debt but leaves the timer running.
    if (!m_owed)
        return;
    // Still more input to hand on: it comes first, and the next pass looks again.
    if (unseen()) {
        m_settle.start();
        return;
    }
    m_owed = false;
    runHandler([this] { m_draw(true); });
}
