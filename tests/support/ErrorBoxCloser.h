#pragma once

// Waits, from inside an error box's own event loop, for the box to appear, records what it
// showed and presses its OK button, as a user would. Made before the box is expected; gives
// up after patience (a few seconds by default) so that a missing box fails a test instead
// of hanging it.

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

// What an error box showed before its OK button was pressed.
struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format;
    bool modal;
    // What assistive technology reads besides the text.
    QString description;
};

class ErrorBoxCloser
{
public:
    explicit ErrorBoxCloser(std::chrono::milliseconds patience = std::chrono::seconds(5));

    // The last box closed; none until one appeared.
    const std::optional<ShownBox> &shown() const { return m_shown; }
    // How many boxes were closed.
    int boxes() const { return m_boxes; }

private:
    void poll();

    QTimer m_poll;
    int m_polls = 0;
    int m_maxPolls;
    int m_boxes = 0;
    std::optional<ShownBox> m_shown;
};
