#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <display/ViewGesture.h>
#include <functional>
#include <memory>
#include <optional>
#include <retained/D3DRM.h>
#include <session/DisplayDriver.h>
#include <session/DisplaySession.h>

class QFocusFrame;
namespace display {
class ViewInput;
}

// The 3D view: a control that owns every drawing and retained-mode object of
// the view through its display session. It initialises once, when its window
// is first shown, right after the window's first paint (or when Initialize()
// is called; a window closed before then waits for its next showing), hands
// the retained-mode objects over to its event handlers,
// renders into an off-screen back surface and presents that surface in its
// own area. It builds no scene of its own.
// Its tooltip names its state: the device, the depth buffer and the last
// render's time once initialised, the failure's message and cause after a
// failure; once initialised, below that its whatsThis, what its owner says of
// its use, which is also its accessible help. The text is made when the
// tooltip is asked for, never per frame.
// Once initialised it reads the hand's input over it as gesture steps
// (OnGesture): drags, the wheel, a pinch and, with the keyboard focus, which it
// takes on a click or when given it (its window's F6) but never by Tab, keys. It
// moves nothing itself. With the focus it shows a frame around itself, outside
// its picture, which no pixel of it covers. Assistive technology meets it as a
// canvas, described by its description followed, once it takes keys, by its
// accessibleKeys.
class TDXDraw : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool AutoInitialize READ AutoInitialize WRITE setAutoInitialize)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(int SurfaceWidth READ SurfaceWidth WRITE setSurfaceWidth)
    Q_PROPERTY(int SurfaceHeight READ SurfaceHeight WRITE setSurfaceHeight)
    Q_PROPERTY(QColor Color READ Color WRITE setColor RESET resetColor)
    Q_PROPERTY(TDXDrawOptions Options READ Options WRITE setOptions)
    Q_PROPERTY(int DisplayBitCount READ DisplayBitCount WRITE setDisplayBitCount)
    Q_PROPERTY(bool DisplayFixedBitCount READ DisplayFixedBitCount WRITE setDisplayFixedBitCount)
    Q_PROPERTY(bool DisplayFixedRatio READ DisplayFixedRatio WRITE setDisplayFixedRatio)
    Q_PROPERTY(bool DisplayFixedSize READ DisplayFixedSize WRITE setDisplayFixedSize)
    Q_PROPERTY(QString accessibleKeys READ accessibleKeys WRITE setAccessibleKeys)

public:
    enum TDXDrawOption
    {
        doAllowReboot = 0x001,
        doWaitVBlank = 0x002,
        doCenter = 0x004,
        doFlip = 0x008,
        do3D = 0x010,
        doRetainedMode = 0x020,
        doHardware = 0x040,
        doSelectDriver = 0x080,
        doZBuffer = 0x100,
    };
    Q_DECLARE_FLAGS(TDXDrawOptions, TDXDrawOption)
    Q_FLAG(TDXDrawOptions)

    enum class State
    {
        NotInitialized,
        Initialized,
        Failed
    };
    Q_ENUM(State)

    // Draws through EGL and the retained-mode library beside the executable.
    explicit TDXDraw(QWidget *parent = nullptr);
    // Draws through driver (tests, or another platform).
    explicit TDXDraw(std::unique_ptr<display::DisplayDriver> driver, QWidget *parent = nullptr);
    // Releases every object of the view, the library last.
    ~TDXDraw() override;

    // Replaces the driver; only before initialisation, ignored after.
    void setDriver(std::unique_ptr<display::DisplayDriver> driver);

    // Runs the view's queued initialisation, the one call the view itself makes from the
    // event loop: its owner hands in the toolkit's handler boundary, so that a failure never
    // unwinds Qt's event delivery. By default (or given null) the call is made directly.
    using EventBoundary = std::function<void(const std::function<void()> &run)>;
    void setEventBoundary(EventBoundary boundary);

    // What Render() is timed with, for the tooltip; the steady clock by default.
    using RenderClock = std::function<std::chrono::steady_clock::time_point()>;
    void setRenderClock(RenderClock clock);
    // Whether further input already waits for the window (a key, a click, a close). Flip()
    // asks it before the vertical-blank wait and skips the wait when it holds: the picture
    // that input brings follows at once, so held keys never pile up behind the screen's
    // refresh. By default (or given null) the window system's queue (display::userInputQueued).
    using InputPending = std::function<bool()>;
    void setInputPending(InputPending pending);
    bool inputPending() const { return m_inputPending(); }
    // The screen's refresh period, as the vertical-blank wait knows it; that of 60 Hz
    // while not initialised.
    std::chrono::steady_clock::duration refreshPeriod() const;
    // How long the last Render() that drew took; nothing before the first.
    std::optional<std::chrono::steady_clock::duration> lastRenderTime() const
    {
        return m_lastRenderTime;
    }
    // Why initialisation failed, as the exception said; empty unless failed.
    QString failureMessage() const { return m_failureMessage; }
    // The technical cause behind it (display::DisplayError::cause); empty when
    // none is known.
    QString failureCause() const { return m_failureCause; }
    // The view's state in words, as its tooltip shows it: made anew on each call.
    QString stateText() const;

    bool AutoInitialize() const { return m_autoInitialize; }
    void setAutoInitialize(bool value) { m_autoInitialize = value; }
    // The back surface takes the control's size at initialisation, and
    // SurfaceWidth and SurfaceHeight report it from then on; otherwise the
    // surface has their size. Both are in the control's own pixels: the
    // surface holds that size in the screen's device pixels (times the device
    // pixel ratio, rounded to whole pixels), so the picture is as sharp as the
    // screen and the same scene at any scale. When the ratio changes (the
    // window moves to a screen of another scale) the surfaces are made anew
    // at the new size, and a picture shown is rendered again.
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool value) { m_autoSize = value; }
    int SurfaceWidth() const { return m_surfaceWidth; }
    void setSurfaceWidth(int value) { m_surfaceWidth = value; }
    int SurfaceHeight() const { return m_surfaceHeight; }
    void setSurfaceHeight(int value) { m_surfaceHeight = value; }
    // What the view shows before initialisation and after a failure. An
    // invalid colour (the default, and what reset gives) means clBtnFace, the
    // palette's button face.
    QColor Color() const { return m_color; }
    void setColor(const QColor &value);
    void resetColor() { setColor(QColor()); }
    // The stored options; see OptionsInEffect() for what applies.
    TDXDrawOptions Options() const { return m_options; }
    void setOptions(TDXDrawOptions value) { m_options = value; }
    // Full-screen settings: stored only, a window uses the desktop's format.
    int DisplayBitCount() const { return m_displayBitCount; }
    void setDisplayBitCount(int value) { m_displayBitCount = value; }
    bool DisplayFixedBitCount() const { return m_displayFixedBitCount; }
    void setDisplayFixedBitCount(bool value) { m_displayFixedBitCount = value; }
    bool DisplayFixedRatio() const { return m_displayFixedRatio; }
    void setDisplayFixedRatio(bool value) { m_displayFixedRatio = value; }
    bool DisplayFixedSize() const { return m_displayFixedSize; }
    void setDisplayFixedSize(bool value) { m_displayFixedSize = value; }

    // What assistive technology reads of the keys the view takes, after its
    // description, while it takes them (once initialised); its owner's words.
    QString accessibleKeys() const { return m_accessibleKeys; }
    void setAccessibleKeys(const QString &keys) { m_accessibleKeys = keys; }

    // The stored options that apply in a window once initialised: of
    // doWaitVBlank, doCenter, do3D and doRetainedMode those stored, doHardware
    // when stored and the device draws on hardware, doZBuffer when stored and
    // a depth buffer was attached. Empty while not initialised or failed.
    TDXDrawOptions OptionsInEffect() const { return m_optionsInEffect; }

    State state() const { return m_state; }
    bool Initialized() const { return m_state == State::Initialized; }

    // The objects handed over once initialised, owned by the view; null before
    // initialisation and after a failure.
    IDirect3DRM *D3DRM() const { return m_session.root(); }
    IDirect3DRMFrame *Scene() const { return m_session.scene(); }
    IDirect3DRMFrame *Camera() const { return m_session.camera(); }
    IDirect3DRMDevice *D3DRMDevice() const { return m_session.device(); }
    IDirect3DRMDevice2 *D3DRMDevice2() const { return m_session.device(); }
    IDirect3DRMViewport *Viewport() const { return m_session.viewport(); }
    // The back surface's pixels as they stand; null while not initialised.
    const display::DrawingSurface *Surface() const { return m_session.surface(); }
    // The device pixel ratio the back surface was made for; 1 before
    // initialisation.
    qreal surfaceRatio() const { return m_surfaceRatio; }

    // Makes every object of the view (through its session), raises
    // OnInitialize then OnInitializeSurface, and clears the view to black. The
    // real driver needs the window shown (it presents to its native window).
    // Runs once per run: does nothing unless not yet initialised. Throws
    // display::DisplayError when a step fails (the view is then failed for
    // good). Handlers connected through the toolkit's boundary throw nothing;
    // an exception from one connected directly passes through and leaves the
    // view initialised and black.
    void Initialize();
    // Draws the scene into the back surface: the viewport's Clear, its Render
    // of the scene frame and the device's Update. Does nothing unless
    // initialised with do3D and doRetainedMode in effect, or while the
    // surfaces are lost.
    void Render();
    // Waits for the vertical blank (doWaitVBlank) unless further input is
    // pending or the wait was skipped (skipNextVBlankWait), and shows the back
    // surface in the view at once. The wait is made only where it buys a
    // picture shown whole, where the copy goes straight to a screen a DRM
    // output scans out (DisplaySession::waitForVBlank); where there is no
    // blank to wait for, or a compositor already shows each picture in step
    // with the screen, the picture is shown at once, and doWaitVBlank stays in
    // effect. After lost surfaces it first makes them anew and clears them to
    // black. Does nothing unless initialised.
    void Flip();
    // The next Flip shows its picture without waiting for the vertical blank:
    // for a picture already late, held back while input was waiting.
    void skipNextVBlankWait() { m_skipNextVBlankWait = true; }

signals:
    void OnInitialize(QObject *Sender);
    void OnInitializeSurface(QObject *Sender);
    // One step of a gesture over the initialised view (see display::ViewGesture);
    // never before initialisation or after a failure.
    void OnGesture(QObject *Sender, const display::ViewGesture &gesture);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void watchWindow();
    void showFocusFrame(bool shown);
    void initializeQueued();
    QSize devicePixels(qreal ratio) const;
    void queueRatioCheck();
    void followDevicePixelRatio();
    void takeOptionsInEffect();
    void clearToBlack();
    QColor backgroundColor() const;
    QRectF pictureRect() const;
    // The back surface as the image painted, without a copy.
    const QImage &surfacePicture(const display::DrawingSurface &surface);

    bool m_autoInitialize = true;
    bool m_autoSize = true;
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    QColor m_color;
    TDXDrawOptions m_options =
        TDXDrawOptions(doWaitVBlank | doCenter | do3D | doRetainedMode | doHardware | doZBuffer);
    int m_displayBitCount = 16;
    bool m_displayFixedBitCount = true;
    bool m_displayFixedRatio = true;
    bool m_displayFixedSize = false;

    State m_state = State::NotInitialized;
    TDXDrawOptions m_optionsInEffect;
    QPointer<QWidget> m_watchedWindow;
    bool m_windowShown = false;
    bool m_initializeQueued = false;
    // The device pixel ratio the back surface is made for, and the last one
    // surfaces were asked for (which differ only while a new size could not be
    // had: the picture is then painted scaled, and that ratio not tried again).
    qreal m_surfaceRatio = 1.0;
    qreal m_triedRatio = 1.0;
    bool m_ratioCheckQueued = false;
    // Whether the back surface holds a rendered picture rather than black.
    bool m_showsPicture = false;
    bool m_skipNextVBlankWait = false;
    EventBoundary m_eventBoundary;
    RenderClock m_renderClock;
    InputPending m_inputPending;
    std::optional<std::chrono::steady_clock::duration> m_lastRenderTime;
    QString m_failureMessage;
    QString m_failureCause;
    // Read once at initialisation: the device's name and kind do not change.
    QString m_deviceText;
    QImage m_picture;
    QString m_accessibleKeys;
    // Made when the view first takes the focus; its parent's, beside it.
    QPointer<QFocusFrame> m_focusFrame;
    std::unique_ptr<display::ViewInput> m_input;
    display::DisplaySession m_session;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDXDraw::TDXDrawOptions)
