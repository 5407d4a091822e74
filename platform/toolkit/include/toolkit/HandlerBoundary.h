#pragma once

// Where the toolkit runs the program's event handlers. Qt calls throwing through its
// signal, slot and event delivery undefined unless the slot handles the exception, so every
// handler runs inside runHandler, in the first frame Qt calls: whatever it throws ends there
// and goes to the application object's handler (TApplication::handleException, the error
// box), and the program goes on with the state the handler had reached.

#include <QMetaObject>
#include <QObject>
#include <exception>
#include <toolkit/TApplication.h>
#include <utility>

// Runs handler. False when it threw: the error box has then been shown and closed.
template <typename Handler> bool runHandler(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        TApplication::handleException(std::current_exception());
        return false;
    }
}

// The same, where the error box is also to carry, for assistive technology, what detail()
// gives once the handler has thrown (the technical cause a failed step left behind).
template <typename Handler, typename Detail>
bool runHandler(Handler &&handler, Detail &&detail) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        TApplication::handleException(std::current_exception(), detail());
        return false;
    }
}

// Connects sender's event (a signal carrying its Sender) to handler(Sender), run inside
// runHandler; context is the object the handler belongs to, and the connection goes with
// either object.
template <typename Sender, typename Event, typename Handler>
QMetaObject::Connection connectHandler(Sender *sender, Event event, QObject *context,
                                       Handler handler)
{
    return QObject::connect(
        sender, event, context,
        [handler = std::move(handler)](QObject *origin) { runHandler([&] { handler(origin); }); });
}

// The same for one of receiver's handler methods, as a form wires its controls' events.
template <typename Sender, typename Event, typename Receiver>
QMetaObject::Connection connectHandler(Sender *sender, Event event, Receiver *receiver,
                                       void (Receiver::*handler)(QObject *))
{
    return connectHandler(sender, event, static_cast<QObject *>(receiver),
                          [receiver, handler](QObject *origin) { (receiver->*handler)(origin); });
}
