#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <display/DisplayError.h>
#include <display/EglDisplayDriver.h>
#include <display/TDXDraw.h>
#include <exception>

using display::ContextFailure;
using display::DisplayError;
using display::formatMessage;

namespace {

constexpr D3DVALUE kBackClippingPlane = 5000.0f;

std::string contextMessage(ContextFailure failure)
{
    switch (failure) {
    case ContextFailure::Display:
        return formatMessage("%s cannot be initialized", "DirectDraw");
    case ContextFailure::Version:
        return "Necessary since DirectX 6";
    case ContextFailure::Config:
        return "3D device not found";
    case ContextFailure::None:
    case ContextFailure::Context:
        break;
    }
    return formatMessage("%s cannot be made", "IDirect3DDevice3");
}

[[noreturn]] void fail(const std::string &message)
{
    throw DisplayError(message);
}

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
    : QWidget(parent), m_driver(std::move(driver))
{
    // Every pixel is painted here, from the back surface or the background colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setRenderClock(nullptr);
    watchWindow();
    updateToolTip();
}

TDXDraw::~TDXDraw()
{
    releaseAll();
}

void TDXDraw::setDriver(std::unique_ptr<display::DisplayDriver> driver)
{
    if (m_state == State::NotInitialized)
        m_driver = std::move(driver);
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
        QMetaObject::invokeMethod(this, &TDXDraw::Initialize, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TDXDraw::Initialize()
{
    if (m_state != State::NotInitialized)
        return;
    try {
        initializeObjects();
    } catch (...) {
        releaseAll();
        m_state = State::Failed;
        m_failureMessage = currentExceptionMessage();
        updateToolTip();
        update();
        throw;
    }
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

void TDXDraw::initializeObjects()
{
    if (!m_driver)
        m_driver = std::make_unique<display::EglDisplayDriver>();

    m_library = m_driver->loadRetainedMode();
    if (!m_library)
        fail(formatMessage("%s not loaded", m_driver->libraryFileName()));

    ContextFailure failure = ContextFailure::None;
    m_context = m_driver->createContext(&failure);
    if (!m_context)
        fail(contextMessage(failure));
    if (!m_context->makeCurrent())
        fail(contextMessage(ContextFailure::Context));

    if (!m_driver->openPrimarySurface(*this))
        fail(formatMessage("%s cannot be made", "Primary Surface"));

    if (m_autoSize) {
        m_surfaceWidth = width();
        m_surfaceHeight = height();
    }
    if (m_surfaceWidth > 0 && m_surfaceHeight > 0)
        m_backSurface = m_driver->createBackSurface(*m_context, m_surfaceWidth, m_surfaceHeight,
                                                    m_options.testFlag(doZBuffer));
    if (!m_backSurface)
        fail(formatMessage("%s cannot be made", "Surface"));
    m_backSurface->clear();

    if (m_driver->createRoot(*m_library, m_d3drm.put()) != D3DRM_OK || !m_d3drm)
        fail(formatMessage("%s cannot be initialized", "Direct3D RetainedMode"));

    const D3DRMSURFACE surface = m_backSurface->description();
    if (m_driver->createDevice(*m_d3drm, surface, m_device.put()) != D3DRM_OK || !m_device)
        fail(formatMessage("%s cannot be made", "IDirect3DRMDevice2"));
    m_device->SetTextureQuality(D3DRMTEXTURE_NEAREST);

    // The viewport looks through the camera, so the frames come first. These
    // fail only when the retained-mode layer itself cannot go on.
    const std::string retainedModeFailed =
        formatMessage("%s cannot be initialized", "Direct3D RetainedMode");
    if (m_d3drm->CreateFrame(nullptr, m_scene.put()) != D3DRM_OK || !m_scene)
        fail(retainedModeFailed);
    if (m_d3drm->CreateFrame(m_scene.get(), m_camera.put()) != D3DRM_OK || !m_camera)
        fail(retainedModeFailed);
    if (m_d3drm->CreateViewport(
            m_device.get(), m_camera.get(), 0, 0, static_cast<DWORD>(m_backSurface->width()),
            static_cast<DWORD>(m_backSurface->height()), m_viewport.put()) != D3DRM_OK ||
        !m_viewport)
        fail(retainedModeFailed);
    m_viewport->SetBack(kBackClippingPlane);

    m_vblank = m_driver->createVBlankClock(*this);

    m_optionsInEffect = m_options & (doWaitVBlank | doCenter | do3D | doRetainedMode);
    if (m_options.testFlag(doHardware) && m_device->IsHardware())
        m_optionsInEffect |= doHardware;
    if (m_options.testFlag(doZBuffer) && m_backSurface->depthBits() > 0)
        m_optionsInEffect |= doZBuffer;

    const char *driverName = m_device->GetDriverName();
    m_deviceText =
        QStringLiteral("Device: %1 (%2)")
            .arg(driverName && *driverName ? QString::fromUtf8(driverName)
                                           : QStringLiteral("unnamed renderer"),
                 m_device->IsHardware() ? QStringLiteral("hardware") : QStringLiteral("software"));
}

void TDXDraw::clearToBlack()
{
    if (m_context && m_backSurface && m_context->makeCurrent())
        m_backSurface->clear();
    repaint();
}

bool TDXDraw::surfacesLost()
{
    if (!m_lost && (!m_context || !m_backSurface || m_context->wasReset()))
        m_lost = true;
    return m_lost;
}

bool TDXDraw::restoreSurfaces()
{
    // Everything made in a reset context is gone with it; make both anew.
    m_backSurface.reset();
    m_context.reset();
    ContextFailure failure = ContextFailure::None;
    auto context = m_driver->createContext(&failure);
    if (!context || !context->makeCurrent())
        return false;
    auto surface = m_driver->createBackSurface(*context, m_surfaceWidth, m_surfaceHeight,
                                               m_options.testFlag(doZBuffer));
    if (!surface)
        return false;
    surface->clear();
    const D3DRMSURFACE description = surface->description();
    m_context = std::move(context);
    m_backSurface = std::move(surface);
    // Until the device is bound to the new surface it must not draw: it would
    // write into the memory of the old one.
    if (m_device->RestoreSurface(&description) != D3DRM_OK)
        return false;
    m_optionsInEffect.setFlag(doZBuffer,
                              m_options.testFlag(doZBuffer) && m_backSurface->depthBits() > 0);
    m_lost = false;
    // The new surface may have another depth buffer.
    updateToolTip();
    return true;
}

void TDXDraw::Render()
{
    if (!Initialized() || !m_optionsInEffect.testFlag(do3D) ||
        !m_optionsInEffect.testFlag(doRetainedMode) || surfacesLost())
        return;
    m_context->makeCurrent();
    const auto start = m_renderClock();
    m_viewport->Clear();
    m_viewport->Render(m_scene.get());
    m_device->Update();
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
    QString depth = QStringLiteral("Depth buffer: none");
    if (m_backSurface && m_backSurface->depthBits() > 0)
        depth = QStringLiteral("Depth buffer: %1-bit").arg(m_backSurface->depthBits());
    else if (!m_backSurface && m_optionsInEffect.testFlag(doZBuffer))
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
    if (surfacesLost() && !restoreSurfaces())
        return;
    if (m_optionsInEffect.testFlag(doWaitVBlank) && m_vblank)
        m_vblank->wait();
    repaint();
}

QRect TDXDraw::pictureRect() const
{
    const QSize size(m_backSurface->width(), m_backSurface->height());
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
    if (!m_backSurface) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRect picture = pictureRect();
    const QImage image(reinterpret_cast<const uchar *>(m_backSurface->pixels()), picture.width(),
                       picture.height(), picture.width() * 4, QImage::Format_RGB32);
    const QRegion outside = QRegion(rect()).subtracted(picture);
    for (const QRect &part : outside)
        painter.fillRect(part, backgroundColor());
    painter.drawImage(picture.topLeft(), image);
}

void TDXDraw::releaseAll()
{
    // The retained-mode objects may hold drawing objects of the context.
    if (m_context)
        m_context->makeCurrent();
    m_viewport.reset();
    m_camera.reset();
    m_scene.reset();
    m_device.reset();
    m_d3drm.reset();
    m_backSurface.reset();
    m_context.reset();
    m_vblank.reset();
    // Last: the library's code must outlive every object it made.
    m_library.reset();
    m_optionsInEffect = {};
}
