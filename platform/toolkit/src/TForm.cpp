#include "toolkit/TForm.h"

#include "ToolkitAccessibility.h"
#include "toolkit/Colors.h"
#include "toolkit/TApplication.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <limits>
#include <utility>

TForm::TForm(QWidget *parent) : QWidget(parent, Qt::Window), m_outer(geometry())
{
    installToolkitAccessibility();
    QPalette background = palette();
    background.setColor(QPalette::Window, clBtnFace());
    setPalette(background);
    setAutoFillBackground(true);
    // What a task bar shows for the window; the caption is the form's own.
    setWindowIconText(TApplication::currentTitle());
    // The desktop's keys for closing a window and for quitting (Ctrl+W and Ctrl+Q there).
    // Escape is left alone: a dialog's key, and a drag's cancel.
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this,
            &QWidget::close); // the shortcuts are owned by the form
    connect(new QShortcut(QKeySequence::Quit, this), &QShortcut::activated, qApp,
            &QApplication::closeAllWindows);
}

void TForm::setOuterGeometry(const QRect &outer)
{
    m_outer = outer;
    m_frameFitPending = true;
    applyOuterGeometry();
}

void TForm::setLeft(int left)
{
    setOuterGeometry(QRect(left, m_outer.top(), m_outer.width(), m_outer.height()));
}

void TForm::setTop(int top)
{
    setOuterGeometry(QRect(m_outer.left(), top, m_outer.width(), m_outer.height()));
}

void TForm::setWidth(int width)
{
    setOuterGeometry(QRect(m_outer.left(), m_outer.top(), width, m_outer.height()));
}

void TForm::setHeight(int height)
{
    setOuterGeometry(QRect(m_outer.left(), m_outer.top(), m_outer.width(), height));
}

void TForm::setFontName(const QString &family)
{
    QFont changed = font();
    changed.setFamily(family);
    setFont(changed);
}

void TForm::setFontHeight(int height)
{
    m_fontHeight = height;
    if (height == 0)
        return;
    QFont changed = font();
    const qint64 pixels = height < 0 ? -qint64(height) : qint64(height);
    changed.setPixelSize(int(qMin<qint64>(pixels, std::numeric_limits<int>::max())));
    setFont(changed);
}

void TForm::setOnFirstPaint(std::function<void()> run)
{
    m_onFirstPaint = std::move(run);
}

bool TForm::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Paint && m_onFirstPaint)
        std::exchange(m_onFirstPaint, nullptr)();
    // Every paint of the window's widgets, the synchronous ones too, comes as this.
    if (event->type() == QEvent::UpdateRequest)
        queueSharedPixelsSettle();
    if (!m_frameFitPending || !isVisible())
        return handled;
    // The frame's extent is known only after the window manager has framed the shown
    // window, which it reports through the moves and resizes that follow.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    switch (event->type()) {
    case QEvent::Show:
        applyOuterGeometry();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (!frameExtra.isNull())
            applyOuterGeometry();
        else if (event->type() == QEvent::Resize && size() != m_outer.size())
            m_frameFitPending = false; // someone else sized the window: leave it to them
        break;
    default:
        break;
    }
    return handled;
}

void TForm::applyOuterGeometry()
{
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int frameWidth = frame.width() - client.width();
    const int frameHeight = frame.height() - client.height();
    if (isVisible() && (frameWidth > 0 || frameHeight > 0))
        m_frameFitPending = false;
    const QSize clientSize(qMax(0, m_outer.width() - frameWidth),
                           qMax(0, m_outer.height() - frameHeight));
    // move() places the frame's corner; resize() sizes the client area. The floor goes
    // first: once the frame is known the client area shrinks by it.
    if (minimumSize() != clientSize)
        setMinimumSize(clientSize);
    if (frame.topLeft() != m_outer.topLeft())
        move(m_outer.topLeft());
    if (client.size() != clientSize)
        resize(clientSize);
}

void TForm::queueSharedPixelsSettle()
{
    // Only X11 shares the pixels so; elsewhere beginning a paint may take a buffer of its own.
    static const bool sharesPixels = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!sharesPixels || m_settleQueued)
        return;
    m_settleQueued = true;
    // After whatever the event loop already holds, input first.
    QTimer::singleShot(0, this, &TForm::settleSharedPixels);
}

void TForm::settleSharedPixels()
{
    m_settleQueued = false;
    QBackingStore *store = backingStore();
    const QWindow *window = windowHandle();
    // A window with an alpha channel has what it begins to paint cleared first.
    if (store == nullptr || window == nullptr || !window->isExposed() ||
        window->format().hasAlpha())
        return;
    // Painting nothing over the whole window: Qt makes its wait for the server, and the
    // pixels stay as they are.
    store->beginPaint(QRegion(rect()));
    store->endPaint();
}
