#include "toolkit/TLabel.h"

#include "ToolkitAccessibility.h"

#include <QEvent>
#include <QFont>
#include <QScopedValueRollback>
#include <limits>

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    installToolkitAccessibility();
    watchParent();
}

void TLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fitText();
}

QList<QWidget *> TLabel::headedControls() const
{
    QList<QWidget *> controls;
    for (const QPointer<QWidget> &control : m_headed)
        if (control)
            controls.append(control.data());
    return controls;
}

void TLabel::setHeadedControls(const QList<QWidget *> &controls)
{
    m_headed.clear();
    for (QWidget *control : controls)
        m_headed.append(control);
}

TLabel *TLabel::headingOf(const QWidget *control)
{
    if (!control->parentWidget())
        return nullptr;
    for (TLabel *label :
         control->parentWidget()->findChildren<TLabel *>(Qt::FindDirectChildrenOnly))
        if (label->headedControls().contains(const_cast<QWidget *>(control)))
            return label;
    return nullptr;
}

bool TLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    switch (event->type()) {
    // Captions are set once the label is placed; it fits them when first
    // polished and again whenever its font changes.
    case QEvent::Polish:
    case QEvent::FontChange:
        fitText();
        break;
    case QEvent::ParentChange:
        watchParent();
        fitText();
        break;
    default:
        break;
    }
    return handled;
}

bool TLabel::eventFilter(QObject *watched, QEvent *event)
{
    // The room to the parent's right edge changes with the parent's size.
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        fitText();
    return QLabel::eventFilter(watched, event);
}

void TLabel::watchParent()
{
    if (m_watchedParent == parentWidget())
        return;
    if (m_watchedParent)
        m_watchedParent->removeEventFilter(this);
    m_watchedParent = parentWidget();
    if (m_watchedParent)
        m_watchedParent->installEventFilter(this);
}

void TLabel::fitText()
{
    if (!m_autoSize || m_fitting)
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    if (size() != m_fitted)
        m_given = size();
    condense(0);
    QSize text = sizeHint();
    const int available = room();
    if (text.width() > available && text.width() > 0) {
        // Narrowed a percent at a time from the estimate: glyph widths round one by one.
        int stretch = qBound(kMinimumStretch, 100 * available / text.width(), 99);
        condense(stretch);
        while (sizeHint().width() > available && stretch > kMinimumStretch)
            condense(--stretch);
        text = sizeHint();
    }
    const QSize fitted = m_given.expandedTo(text);
    if (fitted != size())
        resize(fitted);
    m_fitted = size();
}

int TLabel::room() const
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return std::numeric_limits<int>::max();
    const int width = parent->minimumWidth() > 0 ? parent->minimumWidth() : parent->width();
    return width - x();
}

void TLabel::condense(int stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    // Only the stretch is the label's own; family and size still follow the parent.
    QFont own;
    if (stretch != 0)
        own.setStretch(stretch);
    setFont(own);
}
