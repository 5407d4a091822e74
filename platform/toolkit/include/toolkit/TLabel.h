#pragma once

#include <QLabel>

// A caption on a form. With AutoSize (the default) it grows from its top-left
// corner to fit its text in the font it is drawn with, so a substituted font
// wider than the one the window was laid out for never cuts the caption; it
// never shrinks below the size it was given.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)

public:
    explicit TLabel(QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

protected:
    bool event(QEvent *event) override;

private:
    void fitText();

    bool m_autoSize = true;
};
