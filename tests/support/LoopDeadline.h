#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

// Ends the application's event loop with code 1 should it still run after patience, so a
// loop that never ends fails the test that runs it instead of hanging it. Generous patience
// keeps it from ever firing on a loop that ends.
class LoopDeadline
{
public:
    explicit LoopDeadline(std::chrono::milliseconds patience)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        m_timer.start(patience);
    }

private:
    QTimer m_timer;
};
