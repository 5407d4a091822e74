#include "QueuedInput.h"

// The platform queues what it reads from the window system here before the event loop
// delivers it. Qt 6 has no public way left to ask whether input waits
// (QCoreApplication::hasPendingEvents is gone), so this asks that queue itself.
#include <qpa/qwindowsysteminterface_p.h>

namespace display {

bool userInputQueued()
{
    using Queue = QWindowSystemInterfacePrivate;
    for (const Queue::EventType type :
         {Queue::Key, Queue::Mouse, Queue::Wheel, Queue::Touch, Queue::Tablet, Queue::Close}) {
        if (Queue::peekWindowSystemEvent(type) != nullptr)
            return true;
    }
    return false;
}

} // namespace display
