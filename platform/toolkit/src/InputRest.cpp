#include "toolkit/InputRest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

// Held with other keys; on their own they give no input.
bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace

InputRest &InputRest::of(QWidget *widget)
{
    QWidget *window = widget->window();
    if (auto *rest = window->findChild<InputRest *>(QString(), Qt::FindDirectChildrenOnly))
        return *rest;
    return *new InputRest(window); // owned by the window
}

InputRest::InputRest(QWidget *window) : QObject(window), m_window(window)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kPause);
    connect(&m_timer, &QTimer::timeout, this, &InputRest::rest);
    // Keys go to the focus and the mouse to the widget under it: only the application sees
    // all the window's input.
    QCoreApplication::instance()->installEventFilter(this);
}

void InputRest::atRest(QObject *asker, std::function<void()> tell)
{
    const auto waiting = std::find_if(m_waits.begin(), m_waits.end(),
                                      [&](const Wait &wait) { return wait.asker == asker; });
    if (waiting != m_waits.end())
        waiting->tell = std::move(tell);
    else
        m_waits.append({asker, std::move(tell)});
    restart();
}

bool InputRest::waiting(const QObject *asker) const
{
    return std::any_of(m_waits.begin(), m_waits.end(),
                       [&](const Wait &wait) { return wait.asker == asker; });
}

void InputRest::tellNow(const QObject *asker)
{
    const auto waiting = std::find_if(m_waits.begin(), m_waits.end(),
                                      [&](const Wait &wait) { return wait.asker == asker; });
    if (waiting == m_waits.end())
        return;
    const std::function<void()> tell = std::move(waiting->tell);
    m_waits.erase(waiting);
    if (m_waits.isEmpty())
        m_timer.stop();
    tell();
}

std::chrono::milliseconds InputRest::pause() const
{
    return m_timer.intervalAsDuration();
}

void InputRest::setPause(std::chrono::milliseconds pause)
{
    m_timer.setInterval(pause);
}

void InputRest::restart()
{
    m_timer.start();
}

void InputRest::rest()
{
    // The key's or the button's release starts the pause again.
    if (handHeld())
        return;
    if (m_inputPending && m_inputPending()) {
        restart();
        return;
    }
    // Whatever a tell asks for waits for the next rest.
    const QList<Wait> due = std::exchange(m_waits, {});
    for (const Wait &wait : due)
        if (wait.asker)
            wait.tell();
}

bool InputRest::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_window)
        return QObject::eventFilter(watched, event);
    bool input = true;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!isModifier(key->key()))
            m_keys.insert(key->key());
        break;
    }
    case QEvent::KeyRelease: {
        // A held key's repeats come as releases and presses flagged as repeats.
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            m_keys.remove(key->key());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        m_buttons = static_cast<const QMouseEvent *>(event)->buttons();
        break;
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
        break;
    case QEvent::MouseMove:
        m_buttons = static_cast<const QMouseEvent *>(event)->buttons();
        input = m_buttons != Qt::NoButton;
        break;
    // Where a held key's or button's release goes elsewhere (a popup, a modal window,
    // another application), its press is no longer held here.
    case QEvent::FocusOut:
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        m_keys.clear();
        m_buttons = Qt::NoButton;
        break;
    default:
        input = false;
        break;
    }
    if (input && !m_waits.isEmpty())
        restart();
    return QObject::eventFilter(watched, event);
}
