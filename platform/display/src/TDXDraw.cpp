#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <display/TDXDraw.h>
#include <exception>

namespace {

// The message of the exception being handled; empty when it carries none.
QString currentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return {};
    }
}

QString renderTimeText(std::chrono::steady_clock::duration elapsed)
{
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    // One decimal, as a user reads it; a time that would show as 0.0 is not none.
    if (ms < 0.05)
        return QStringLiteral("Last render: under 0.1 ms");
    return QStringLiteral("Last render: %1 ms").arg(ms, 0, 'f', 1);
}

} // namespace

TDXDraw::TDXDraw(QWidget *parent) : TDXDraw(nullptr, parent) {}

TDXDraw::TDXDraw(std::unique_ptr<display::DisplayDriver> driver, QWidget *parent)
    : QWidget(parent), m_session(std::move(driver))
{
    // Every pixel is painted here, from the back surface or the background colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setEventBoundary(nullptr);
    setRenderClock(nullptr);
    watchWindow();
    updateToolTip();
}

TDXDraw::~TDXDraw()
{
    m_session.close();
}

void TDXDraw::setDriver(std::unique_ptr<display::DisplayDriver> driver)
{
    if (m_state == State::NotInitialized)
        m_session.setDriver(std::move(driver));
}

void TDXDraw::setEventBoundary(EventBoundary boundary)
{
    if (!boundary)
        boundary = [](const std::function<void()> &run) { run(); };
    m_eventBoundary = std::move(boundary);
}

void TDXDraw::setRenderClock(RenderClock clock)
{
    if (!clock)
        clock = [] { return std::chrono::steady_clock::now(); };
    m_renderClock = std::move(clock);
}

void TDXDraw::setColor(const QColor &value)
{
    if (value == m_color)
        return;
    m_color = value;
    if (!Initialized())
        update();
}

QColor TDXDraw::backgroundColor() const
{
    return m_color.isValid() ? m_color : palette().color(QPalette::Button);
}

void TDXDraw::watchWindow()
{
    QWidget *top = window();
    if (top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    top->installEventFilter(this);
}

bool TDXDraw::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        watchWindow();
    return QWidget::event(event);
}

bool TDXDraw::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the window's Show before the window handles it; the queued
    // call runs once the showing is done.
    if (watched == m_watchedWindow && event->type() == QEvent::Show && m_autoInitialize &&
        m_state == State::NotInitialized && !m_initializeQueued) {
        m_initializeQueued = true;
        QMetaObject::invokeMethod(this, &TDXDraw::initializeQueued, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TDXDraw::initializeQueued()
{
    m_eventBoundary([this] { Initialize(); });
}

void TDXDraw::Initialize()
{
    if (m_state != State::NotInitialized)
        return;
    if (m_autoSize) {
        m_surfaceWidth = width();
        m_surfaceHeight = height();
    }
    try {
        m_session.open(window()->windowHandle(), m_surfaceWidth, m_surfaceHeight,
                       m_options.testFlag(doZBuffer));
    } catch (...) {
        m_state = State::Failed;
        m_failureMessage = currentExceptionMessage();
        updateToolTip();
        update();
        throw;
    }
    takeOptionsInEffect();
    IDirect3DRMDevice2 *device = m_session.device();
    const char *driverName = device->GetDriverName();
    m_deviceText =
        QStringLiteral("Device: %1 (%2)")
            .arg(driverName && *driverName ? QString::fromUtf8(driverName)
                                           : QStringLiteral("unnamed renderer"),
                 device->IsHardware() ? QStringLiteral("hardware") : QStringLiteral("software"));
    m_state = State::Initialized;
    updateToolTip();
    // A handler's exception goes on to the caller, but the view it leaves is
    // initialised and shows black, like after handlers that return.
    try {
        emit OnInitialize(this);
        emit OnInitializeSurface(this);
    } catch (...) {
        clearToBlack();
        throw;
    }
    clearToBlack();
}

void TDXDraw::takeOptionsInEffect()
{
    m_optionsInEffect = m_options & (doWaitVBlank | doCenter | do3D | doRetainedMode);
    if (m_options.testFlag(doHardware) && m_session.device()->IsHardware())
        m_optionsInEffect |= doHardware;
    if (m_options.testFlag(doZBuffer) && m_session.surface()->depthBits() > 0)
        m_optionsInEffect |= doZBuffer;
}

void TDXDraw::clearToBlack()
{
    m_session.clear();
    repaint();
}

void TDXDraw::Render()
{
    if (!Initialized() || !m_optionsInEffect.testFlag(do3D) ||
        !m_optionsInEffect.testFlag(doRetainedMode) || m_session.surfacesLost())
        return;
    const auto start = m_renderClock();
    m_session.render();
    m_lastRenderTime = m_renderClock() - start;
    updateToolTip();
}

QString TDXDraw::stateText() const
{
    switch (m_state) {
    case State::NotInitialized:
        return QStringLiteral("Not initialised yet.");
    case State::Failed:
        return m_failureMessage.isEmpty()
                   ? QStringLiteral("Initialisation failed.")
                   : QStringLiteral("Initialisation failed: %1").arg(m_failureMessage);
    case State::Initialized:
        break;
    }
    const display::DrawingSurface *surface = m_session.surface();
    QString depth = QStringLiteral("Depth buffer: none");
    if (surface && surface->depthBits() > 0)
        depth = QStringLiteral("Depth buffer: %1-bit").arg(surface->depthBits());
    else if (!surface && m_optionsInEffect.testFlag(doZBuffer))
        depth = QStringLiteral("Depth buffer: attached");
    const QString time = m_lastRenderTime ? renderTimeText(*m_lastRenderTime)
                                          : QStringLiteral("Last render: none yet");
    return m_deviceText + u'\n' + depth + u'\n' + time;
}

void TDXDraw::updateToolTip()
{
    const QString text = stateText();
    if (text != toolTip())
        setToolTip(text);
}

void TDXDraw::Flip()
{
    if (!Initialized())
        return;
    if (m_session.surfacesLost()) {
        if (!m_session.restoreSurfaces())
            return;
        // The new surface may have another depth buffer.
        m_optionsInEffect.setFlag(doZBuffer, m_options.testFlag(doZBuffer) &&
                                                 m_session.surface()->depthBits() > 0);
        updateToolTip();
    }
    if (m_optionsInEffect.testFlag(doWaitVBlank))
        m_session.waitForVBlank();
    repaint();
}

QRect TDXDraw::pictureRect() const
{
    const QSize size(m_session.surface()->width(), m_session.surface()->height());
    if (!m_optionsInEffect.testFlag(doCenter))
        return QRect(QPoint(0, 0), size);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TDXDraw::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!Initialized()) {
        painter.fillRect(rect(), backgroundColor());
        return;
    }
    // Surfaces lost and not yet made anew: nothing to show but black.
    const display::DrawingSurface *surface = m_session.surface();
    if (!surface) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRect picture = pictureRect();
    const QImage image(reinterpret_cast<const uchar *>(surface->pixels()), picture.width(),
                       picture.height(), picture.width() * 4, QImage::Format_RGB32);
    const QRegion outside = QRegion(rect()).subtracted(picture);
    for (const QRect &part : outside)
        painter.fillRect(part, backgroundColor());
    painter.drawImage(picture.topLeft(), image);
}
