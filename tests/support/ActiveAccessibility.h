#pragma once

// Assistive technology for tests: Qt sends accessibility events only while a
// client is active, which on the offscreen platform none ever is. This turns
// the platform's accessibility on and records every event sent from then on.

#include <QAccessible>
#include <vector>

namespace accessibility {

// Turns accessibility on for the rest of the run and starts recording; false
// when the platform has no accessibility to turn on.
bool activate();

// What was sent since the last clear: each event's type and object, and the child of
// the object's it is about (-1: the object itself).
struct Sent
{
    QAccessible::Event type;
    QObject *object;
    int child = -1;
};
std::vector<Sent> sent();
void clear();

// How many events of type were sent for object since the last clear.
int count(QObject *object, QAccessible::Event type);

} // namespace accessibility
