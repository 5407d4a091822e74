#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// F6 (and Shift+F6) for a window with one pane besides its controls, as desktop programs
// cycle the focus between a window's panes: from any control it moves the keyboard focus
// into the pane, from the pane back to the control that had it last (the window's first tab
// stop when none did). The pane need be no tab stop: Tab keeps the window's own order.
// Nothing moves while the pane cannot take the focus (hidden or disabled). A child of the
// pane's window.
class PaneFocus : public QObject
{
    Q_OBJECT

public:
    explicit PaneFocus(QWidget *pane);

    QWidget *pane() const { return m_pane; }
    // Into the pane, or out of it: what F6 does.
    void cycle();

private:
    QWidget *firstTabStop() const;

    QPointer<QWidget> m_pane;
    QPointer<QWidget> m_control;
};
