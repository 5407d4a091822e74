#include "toolkit/TLabel.h"

#include <QEvent>

TLabel::TLabel(QWidget *parent) : QLabel(parent) {}

void TLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fitText();
}

bool TLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    // Captions are set once the label is placed; it fits them when first
    // polished and again whenever its font changes.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitText();
    return handled;
}

void TLabel::fitText()
{
    if (!m_autoSize)
        return;
    const QSize text = sizeHint();
    const QSize fitted = size().expandedTo(text);
    if (fitted != size())
        resize(fitted);
}
