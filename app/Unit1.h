#pragma once

// The main window: the 3D view, the "Render + Flip" button and the nine spin
// edits that place and aim the camera. Its controls come from Unit1.ui, their
// wiring from one table (wireEvents) that runs every handler inside the
// toolkit's handler boundary; its handlers build the scene and move the
// camera. The orientation controls' tooltips say when their values cannot turn
// the camera, and the view's accessible description what the camera sees of
// the box.

#include "OrientationFault.h"
#include "ViewDescription.h"

#include <memory>
#include <optional>
#include <toolkit/TForm.h>

class DescriptionAnnouncer;
class TButton;
class TDXDraw;
class TLabel;
class TSpinEdit;

namespace Ui {
class TForm1;
}

class TForm1 : public TForm
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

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

public:
    // Moves and turns the camera to what the nine spin edits show, in tenths
    // of a unit, then renders and presents. Skips the camera when the view has
    // none (its initialisation failed). The orientation controls' tooltips
    // then name the fault of their values, if any.
    void UpdateCamera();
    // The view's render, then its present: always both, in this order. Then
    // the view's accessible description says what the camera sees of the box,
    // worked out from the scene and the camera; assistive technology is told,
    // and a screen reader user hears it, when, and only when, that changes.
    void RenderAndPresent();

private:
    void wireEvents();
    void showOrientationFault(OrientationFault fault);
    void describeView();

    std::unique_ptr<Ui::TForm1> m_ui;
    OrientationFault m_orientationFault = OrientationFault::None;
    // Where dxdrawInitialize put the box; nothing before it has run.
    std::optional<BoxVolume> m_box;
    // What the view's description last said; nothing before the first picture.
    std::optional<DescriptionKey> m_described;
    // Sets the view's description and announces its changes.
    DescriptionAnnouncer *m_viewDescription = nullptr;
};
