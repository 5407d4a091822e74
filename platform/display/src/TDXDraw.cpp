#include "AccessibleView.h"
#include "QueuedInput.h"
#include "SurfaceScale.h"
#include "ViewInput.h"
#include "ViewStateText.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QToolTip>
#include <display/TDXDraw.h>
#include <exception>
#include <optional>
#include <session/DisplayError.h>
#include <session/SurfaceImage.h>
#include <tuple>
#include <utility>

namespace {

// The message of the exception being handled, and for a display error its cause;
// empty when it carries none.
std::pair<QString, QString> currentExceptionText()
{
    try {
        throw;
    } catch (const display::DisplayError &error) {
        return {QString::fromUtf8(error.what()), QString::fromStdString(error.cause())};
    } catch (const std::exception &error) {
        return {QString::fromUtf8(error.what()), {}};
    } catch (...) {
        return {};
    }
}

} // namespace

TDXDraw::TDXDraw(QWidget *parent) : TDXDraw(nullptr, parent) {}

TDXDraw::TDXDraw(std::unique_ptr<display::DisplayDriver> driver, QWidget *parent)
    : QWidget(parent), m_input(std::make_unique<display::ViewInput>()), m_session(std::move(driver))
{
    // Every pixel is painted here, from the back surface or the background colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click gives it the keys; it is no tab stop.
    setFocusPolicy(Qt::ClickFocus);
    display::AccessibleView::install();
    setAttribute(Qt::WA_AcceptTouchEvents);
    setEventBoundary(nullptr);
    setRenderClock(nullptr);
    setInputPending(nullptr);
    watchWindow();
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

void TDXDraw::setInputPending(InputPending pending)
{
    if (!pending)
        pending = [] { return display::userInputQueued(); };
    m_inputPending = std::move(pending);
}

std::chrono::steady_clock::duration TDXDraw::refreshPeriod() const
{
    return m_session.refreshPeriod();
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
    const display::ViewInput::Read input = m_input->read(*event, Initialized() && isEnabled());
    if (input.gesture)
        emit OnGesture(this, *input.gesture);
    if (input.taken)
        return true;
    switch (event->type()) {
    case QEvent::ParentChange:
        watchWindow();
        break;
    case QEvent::FocusIn:
        showFocusFrame(true);
        break;
    // A popup of its own (a context menu) leaves it the focus to come back to.
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            showFocusFrame(false);
        break;
    // Sent to every widget of a window that moved to another screen.
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        queueRatioCheck();
        break;
    case QEvent::ToolTip: {
        // Made only now: no render or present spends anything on it.
        const auto *help = static_cast<QHelpEvent *>(event);
        // What it is for, once it can be used.
        const QString use = Initialized() ? whatsThis() : QString();
        QToolTip::showText(help->globalPos(),
                           use.isEmpty() ? stateText() : stateText() + QStringLiteral("\n\n") + use,
                           this, rect());
        return true;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void TDXDraw::showFocusFrame(bool shown)
{
    // Around the view, in its parent: the picture itself stays as it is drawn.
    if (!parentWidget())
        return;
    if (!m_focusFrame) {
        if (!shown)
            return;
        m_focusFrame = new QFocusFrame(parentWidget()); // owned by the parent
        m_focusFrame->setObjectName(QStringLiteral("dxdrawFocusFrame"));
    }
    m_focusFrame->setWidget(shown ? this : nullptr);
}

bool TDXDraw::eventFilter(QObject *watched, QEvent *event)
{
    // The window's first showing starts the initialisation, but the set-up
    // holds the event loop for a while: the window is painted first, with its
    // controls and this view's background. The filter sees the window's first
    // paint before the window handles it; the queued call runs once the whole
    // window has been painted and put on the screen.
    if (watched == m_watchedWindow && m_autoInitialize && m_state == State::NotInitialized &&
        !m_initializeQueued) {
        if (event->type() == QEvent::Show) {
            m_windowShown = true;
        } else if (event->type() == QEvent::Paint && m_windowShown) {
            m_initializeQueued = true;
            QMetaObject::invokeMethod(this, &TDXDraw::initializeQueued, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDXDraw::initializeQueued()
{
    // Closed before its turn came: the set-up would only hold up the end of the program.
    // Shown again, the window's next paint queues it anew.
    if (!window()->isVisible()) {
        m_initializeQueued = false;
        m_windowShown = false;
        return;
    }
    // The set-up may wait on the driver (what it makes ahead on its own thread
    // is still being made) with the event loop held: the painted window is put
    // on the screen first, not left in the window system's queue until the
    // loop is free. Input meanwhile waits for the view, as it always has.
    QGuiApplication::sync();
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
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = devicePixels(ratio);
    try {
        m_session.open(window()->windowHandle(), pixels.width(), pixels.height(),
                       m_options.testFlag(doZBuffer));
    } catch (...) {
        m_state = State::Failed;
        std::tie(m_failureMessage, m_failureCause) = currentExceptionText();
        update();
        throw;
    }
    m_surfaceRatio = m_triedRatio = ratio;
    takeOptionsInEffect();
    IDirect3DRMDevice2 *device = m_session.device();
    m_deviceText = display::deviceText(device->GetDriverName(), device->IsHardware());
    m_state = State::Initialized;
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
    m_showsPicture = false;
    repaint();
}

QSize TDXDraw::devicePixels(qreal ratio) const
{
    return display::surfacePixels(QSize(m_surfaceWidth, m_surfaceHeight), ratio);
}

void TDXDraw::queueRatioCheck()
{
    if (m_state != State::Initialized || m_ratioCheckQueued)
        return;
    // Not inside the event or the paint that noticed it: the surfaces change between events.
    m_ratioCheckQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { m_eventBoundary([this] { followDevicePixelRatio(); }); },
        Qt::QueuedConnection);
}

void TDXDraw::followDevicePixelRatio()
{
    m_ratioCheckQueued = false;
    const qreal ratio = devicePixelRatioF();
    if (!Initialized() || ratio == m_triedRatio)
        return;
    m_triedRatio = ratio;
    const QSize pixels = devicePixels(ratio);
    if (!m_session.resizeSurfaces(pixels.width(), pixels.height())) {
        update();
        return;
    }
    m_surfaceRatio = ratio;
    // The new surface is black; what the view showed is drawn again, the
    // set-up handlers are not run again.
    if (m_showsPicture) {
        m_showsPicture = false;
        Render();
    }
    update();
}

void TDXDraw::Render()
{
    if (!Initialized() || !m_optionsInEffect.testFlag(do3D) ||
        !m_optionsInEffect.testFlag(doRetainedMode) || m_session.surfacesLost())
        return;
    const auto start = m_renderClock();
    m_session.render();
    m_lastRenderTime = m_renderClock() - start;
    m_showsPicture = true;
}

QString TDXDraw::stateText() const
{
    switch (m_state) {
    case State::NotInitialized:
        return display::notInitialisedText();
    case State::Failed:
        return display::failureText(m_failureMessage, m_failureCause);
    case State::Initialized:
        break;
    }
    const display::DrawingSurface *surface = m_session.surface();
    const std::optional<int> depthBits =
        surface ? std::optional<int>(surface->depthBits()) : std::nullopt;
    return m_deviceText + u'\n' +
           display::depthText(depthBits, m_optionsInEffect.testFlag(doZBuffer)) + u'\n' +
           display::renderTimeText(m_lastRenderTime);
}

void TDXDraw::Flip()
{
    const bool skipWait = std::exchange(m_skipNextVBlankWait, false);
    if (!Initialized())
        return;
    if (m_session.surfacesLost()) {
        if (!m_session.restoreSurfaces())
            return;
        m_showsPicture = false;
        // Made at the size last asked for, which may be a new scale's.
        const display::DrawingSurface *surface = m_session.surface();
        if (QSize(surface->width(), surface->height()) == devicePixels(m_triedRatio))
            m_surfaceRatio = m_triedRatio;
        // The new surface may have another depth buffer.
        m_optionsInEffect.setFlag(doZBuffer, m_options.testFlag(doZBuffer) &&
                                                 m_session.surface()->depthBits() > 0);
    }
    // With input waiting, this picture is replaced within the same period: waiting for it
    // would only leave the view further behind the controls.
    if (m_optionsInEffect.testFlag(doWaitVBlank) && !skipWait && !m_inputPending())
        m_session.waitForVBlank(window()->windowHandle());
    repaint();
}

QRectF TDXDraw::pictureRect() const
{
    const display::DrawingSurface *surface = m_session.surface();
    return display::picturePlace(QSize(surface->width(), surface->height()), m_surfaceRatio, size(),
                                 m_optionsInEffect.testFlag(doCenter));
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
    // A ratio changed since the surface was made: painted scaled until it is made anew.
    if (devicePixelRatioF() != m_triedRatio)
        queueRatioCheck();
    const QRectF picture = pictureRect();
    if (!picture.contains(QRectF(rect())))
        painter.fillRect(rect(), backgroundColor());
    painter.drawImage(picture.topLeft(), surfacePicture(*surface));
}

const QImage &TDXDraw::surfacePicture(const display::DrawingSurface &surface)
{
    // Made over the surface's memory, so again only when that memory is
    // another: the same address, size, layout and scale is the same picture.
    if (m_picture.constBits() != reinterpret_cast<const uchar *>(surface.pixels()) ||
        m_picture.width() != surface.width() || m_picture.height() != surface.height() ||
        m_picture.format() != display::imageFormat(surface.layout()) ||
        m_picture.devicePixelRatio() != m_surfaceRatio)
        m_picture = display::surfaceImage(surface, m_surfaceRatio);
    return m_picture;
}
