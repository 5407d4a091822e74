#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QSize>

// A caption on a form. With AutoSize (the default) it grows from its top-left
// corner to fit its text in the font it is drawn with, so a substituted font
// wider than the one the window was laid out for never cuts the caption; it
// never shrinks below the size it was given. Where the grown caption would run
// past its parent's right edge, its font is condensed just enough to end there
// (down to kMinimumStretch), so it keeps its place and stays whole; a caption
// that fits is never condensed. The parent's minimum width is the room when it
// has one, so widening the window later changes nothing.
//
// It can head controls (the spin edits below it, say): assistive technology meets
// it as the group that holds them, named as the caption is.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)

public:
    // The narrowest a caption is condensed to, in percent of its font's width.
    static constexpr int kMinimumStretch = 70;

    explicit TLabel(QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    // The controls this caption heads, in reading order; controls deleted since are left out.
    QList<QWidget *> headedControls() const;
    void setHeadedControls(const QList<QWidget *> &controls);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchParent();
    void fitText();
    int room() const;
    void condense(int stretch);

    bool m_autoSize = true;
    bool m_fitting = false;
    // The size the label was given, and the size fitting last gave it: a size other
    // than that one was given from outside.
    QSize m_given;
    QSize m_fitted;
    // The stretch of the label's own font; 0 while it follows its parent's font whole.
    int m_stretch = 0;
    QPointer<QWidget> m_watchedParent;
    QList<QPointer<QWidget>> m_headed;
};
