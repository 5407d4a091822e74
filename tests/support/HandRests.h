#pragma once

// The hand coming to rest on a window, driven through the rest's timer rather than the
// clock: one expiry, delivered as the event loop would deliver it.

#include <QCoreApplication>
#include <QTimerEvent>
#include <QWidget>
#include <toolkit/InputRest.h>

// Whether anything waited for the rest (the timer ran); what waited is told then.
inline bool handRests(QWidget *widget)
{
    QTimer &timer = InputRest::of(widget).timer();
    if (!timer.isActive())
        return false;
    QTimerEvent expiry(timer.timerId());
    QCoreApplication::sendEvent(&timer, &expiry);
    return true;
}
