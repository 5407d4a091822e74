/*
 * F6 and Shift+F6 both switch the keyboard focus between one pane and the rest of its window. A
 * focusChanged handler remembers the last focused control outside the pane, and cycle() goes back
 * to it.
 */
#include "toolkit/PaneFocus.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

PaneFocus::PaneFocus(QWidget *pane) : QObject(pane->window()), m_pane(pane)
{
    QWidget *window = pane->window();
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)})
        connect(new QShortcut(keys, window), &QShortcut::activated, this,
                &PaneFocus::cycle); // owned by the window
    // The control to come back to: whatever of the window had the focus last, but the pane.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // A null now, as when the application loses the focus, keeps the control remembered so
        // far.
        if (now && m_pane && now != m_pane && now->window() == m_pane->window() &&
            !m_pane->isAncestorOf(now))
            m_control = now;
    });
}

void PaneFocus::cycle()
{
    if (!m_pane || !m_pane->isVisible() || !m_pane->isEnabled())
        return;
    if (!m_pane->hasFocus()) {
        m_pane->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // The remembered control may have been hidden or disabled since it had the focus.
    QWidget *back = m_control && m_control->isVisible() && m_control->isEnabled() ? m_control.data()
                                                                                  : firstTabStop();
    if (back)
        back->setFocus(Qt::ShortcutFocusReason);
}

QWidget *PaneFocus::firstTabStop() const
{
    QWidget *window = m_pane->window();
    // The focus chain is a ring, so meeting the window again means no widget qualified.
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->focusProxy())
            return w;
    return nullptr;
}
