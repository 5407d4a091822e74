#pragma once

// The main window: the 3D view, the "Render + Flip" button and the nine spin
// edits that place and aim the camera. Its controls come from Unit1.ui, their
// wiring from one table (wireEvents) that runs every handler inside the
// toolkit's handler boundary; its handlers build the scene and move the
// camera. The orientation controls' tooltips say when their values cannot turn
// the camera, and the view's accessible description what the camera sees of
// the box. Gestures on the view write the nine spin edits, which the camera
// follows as after typing.

#include "CameraGestures.h"
#include "MoveConfirmation.h"
#include "PicturePacer.h"

#include <camera/CameraValues.h>
#include <camera/OrientationFault.h>
#include <camera/ViewDescription.h>
#include <display/ViewGesture.h>
#include <memory>
#include <optional>
#include <toolkit/TForm.h>

class DescriptionAnnouncer;
class TButton;
class TDXDraw;
namespace display {
class PreparedDisplayDriver;
}
class TLabel;
class TSpinEdit;

namespace Ui {
class TForm1;
}

class TForm1 : public TForm
{
    Q_OBJECT

public:
    // The view's size in Unit1.ui, for its drawing made ready before the form exists.
    static constexpr int kViewWidth = 529;
    static constexpr int kViewHeight = 377;

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The real driver for the view, to make ahead, on a thread of its own once
    // started, what the view's set-up waits on (display::PreparedDisplayDriver):
    // a back surface of the stored size with a depth buffer, as the stored
    // options ask. Made before the application object, since it fits the
    // driver to the picture through the environment; given to dxdraw once the
    // form is built.
    static std::unique_ptr<display::PreparedDisplayDriver> prepareView();

    TDXDraw *dxdraw = nullptr;
    TButton *Button1 = nullptr;
    TSpinEdit *s1 = nullptr;
    TSpinEdit *s2 = nullptr;
    TSpinEdit *s3 = nullptr;
    TSpinEdit *s4 = nullptr;
    TSpinEdit *s5 = nullptr;
    TSpinEdit *s6 = nullptr;
    TSpinEdit *sx = nullptr;
    TSpinEdit *sy = nullptr;
    TSpinEdit *sz = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;

public slots:
    // Fills the view's empty scene: the box, its two lights and the camera's
    // start position.
    void dxdrawInitialize(QObject *Sender);
    // Sets the device's texture filtering (hardware only) and transparency mode.
    void dxdrawInitializeSurface(QObject *Sender);
    void Button1Click(QObject *Sender);
    void sxChange(QObject *Sender);
    void syChange(QObject *Sender);
    void szChange(QObject *Sender);
    void s1Change(QObject *Sender);
    void s2Change(QObject *Sender);
    void s3Change(QObject *Sender);
    void s4Change(QObject *Sender);
    void s5Change(QObject *Sender);
    void s6Change(QObject *Sender);
    // A gesture's step on the view: the camera's new place and aim, worked out
    // from the camera in effect, written into the nine spin edits. Nothing
    // before the set-up has run, after a failure, while an arrow button of a
    // spin edit is held or while a modal window is open. Once the hand rests,
    // a screen reader hears what the camera sees, or, in the same words as
    // before, what the moves did (MoveConfirmation).
    void dxdrawGesture(QObject *Sender, const display::ViewGesture &gesture);

public:
    // Moves and turns the camera to what the nine spin edits show, in tenths
    // of a unit, then asks for its picture, which is rendered and presented at
    // once unless further input already waits (pictures()). Skips the camera
    // when the view has none (its initialisation failed). The orientation
    // controls' tooltips then name the fault of their values, if any. While a
    // gesture writes the spin edits it runs once, after the last.
    void UpdateCamera();
    // The view's render, then its present: always both, in this order. Then
    // the view's accessible description says what the camera sees of the box,
    // worked out from the scene and the camera; assistive technology is told,
    // and a screen reader user hears it, when, and only when, that changes.
    void RenderAndPresent();
    // When the camera's pictures are drawn.
    PicturePacer &pictures() { return m_pictures; }

private:
    void wireEvents();
    // The direction's controls name fault, the up vector's upFault.
    void showOrientationFault(OrientationFault fault, OrientationFault upFault);
    void describeView();
    // The camera frame's position and orientation; nothing without a camera.
    std::optional<CameraPose> cameraInEffect() const;
    CameraValues cameraValues() const;
    // Writes each spin edit whose value changes, each raising its own
    // OnChange; then the camera takes them together and draws once.
    void writeCamera(const CameraValues &values);
    bool arrowButtonHeld() const;

    std::unique_ptr<Ui::TForm1> m_ui;
    OrientationFault m_orientationFault = OrientationFault::None;
    OrientationFault m_upVectorFault = OrientationFault::None;
    // Where dxdrawInitialize put the box; nothing before it has run.
    std::optional<BoxVolume> m_box;
    // What the view's description last said; nothing before the first picture.
    std::optional<DescriptionKey> m_described;
    // The camera as the set-up left it, for Home.
    std::optional<CameraPose> m_home;
    CameraGestures m_gestures;
    // The gestures since the hand last rested, for what is said of them then.
    struct Burst
    {
        CameraStart start;
        std::uint8_t kinds = 0;
        MoveKind last = MoveKind::None;
    };
    Burst m_burst;
    PicturePacer m_pictures;
    // While a gesture writes the spin edits: their handlers leave the camera
    // to the write's end.
    bool m_writingCamera = false;
    // Sets the view's description and announces its changes.
    DescriptionAnnouncer *m_viewDescription = nullptr;
};
