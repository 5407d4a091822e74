#include "Unit1.h"

#include "ViewFailure.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <camera/CameraFrame.h>
#include <display/TDXDraw.h>
#include <retained/RefPtr.h>
#include <scene/UObjects.h>
#include <scene/ViewerBox.h>
#include <session/PreparedDisplayDriver.h>
#include <toolkit/DescriptionAnnouncer.h>
#include <toolkit/HandlerBoundary.h>
#include <toolkit/InputRest.h>
#include <toolkit/PaneFocus.h>
#include <toolkit/SpinArrowButton.h>
#include <toolkit/TButton.h>
#include <toolkit/TLabel.h>
#include <toolkit/TSpinEdit.h>
#include <utility>

TForm1::TForm1(QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::TForm1>()),
      m_pictures(
          [this](bool owed) {
              if (owed)
                  dxdraw->skipNextVBlankWait();
              RenderAndPresent();
          },
          [this] { return dxdraw->inputPending(); })
{
    m_ui->setupUi(this);
    dxdraw = m_ui->dxdraw;
    Button1 = m_ui->Button1;
    s1 = m_ui->s1;
    s2 = m_ui->s2;
    s3 = m_ui->s3;
    s4 = m_ui->s4;
    s5 = m_ui->s5;
    s6 = m_ui->s6;
    sx = m_ui->sx;
    sy = m_ui->sy;
    sz = m_ui->sz;
    Label1 = m_ui->Label1;
    Label2 = m_ui->Label2;
    wireEvents();
    // The view's own word on its screen's refresh, as its present has it.
    m_pictures.setRefreshPeriod([this] { return dxdraw->refreshPeriod(); });
    // A screen reader hears what the camera sees when it changes, wherever the focus is.
    m_viewDescription = new DescriptionAnnouncer(dxdraw); // owned by the view
    // Each caption stands above the controls it names.
    Label2->setHeadedControls({sx, sy, sz});
    Label1->setHeadedControls({s1, s2, s3, s4, s5, s6});
    // The controls start at zero, which already leaves the camera as it is.
    const OrientationFault fault = classifyOrientation(cameraValues());
    showOrientationFault(fault, upVectorFault(fault, cameraValues()));
    // A screen reader hears of a burst of input once it is over: not while more of it
    // waits to be handled.
    InputRest::of(this).setInputPending([this] { return dxdraw->inputPending(); });
    // F6 takes the keys to the view, which is no tab stop, and back.
    new PaneFocus(dxdraw); // owned by the window
    // The first tab stop has the focus when the window first shows.
    Button1->setFocus();
}

TForm1::~TForm1() = default;

std::unique_ptr<display::PreparedDisplayDriver> TForm1::prepareView()
{
    return display::PreparedDisplayDriver::forPlatform(kViewWidth, kViewHeight, true);
}

void TForm1::wireEvents()
{
    // Each control's event and its handler, as the window's description binds them.
    connectHandler(dxdraw, &TDXDraw::OnInitialize, this, &TForm1::dxdrawInitialize);
    connectHandler(dxdraw, &TDXDraw::OnInitializeSurface, this, &TForm1::dxdrawInitializeSurface);
    connectHandler(Button1, &TButton::OnClick, this, &TForm1::Button1Click);
    const std::pair<TSpinEdit *, void (TForm1::*)(QObject *)> spinEdits[] = {
        {s1, &TForm1::s1Change}, {s2, &TForm1::s2Change}, {s3, &TForm1::s3Change},
        {s4, &TForm1::s4Change}, {s5, &TForm1::s5Change}, {s6, &TForm1::s6Change},
        {sx, &TForm1::sxChange}, {sy, &TForm1::syChange}, {sz, &TForm1::szChange},
    };
    for (const auto &[spin, handler] : spinEdits)
        connectHandler(spin, &TSpinEdit::OnChange, this, handler);
    connect(dxdraw, &TDXDraw::OnGesture, this,
            [this](QObject *sender, const display::ViewGesture &gesture) {
                runHandler([&] { dxdrawGesture(sender, gesture); });
            });
    // The view's own queued initialisation goes through the same boundary; a set-up that
    // fails also hands the box its technical cause, and the view says what is left of it.
    dxdraw->setEventBoundary([this](const std::function<void()> &run) {
        runHandler(run, [this] { return dxdraw->failureCause(); });
        if (dxdraw->state() == TDXDraw::State::Failed)
            m_viewDescription->setDescription(
                failureDescription(dxdraw->failureMessage(), dxdraw->failureCause()));
    });
}

void TForm1::dxdrawInitialize(QObject *)
{
    IDirect3DRM *d3drm = dxdraw->D3DRM();
    IDirect3DRMFrame *scene = dxdraw->Scene();
    IDirect3DRMFrame *camera = dxdraw->Camera();

    RefPtr<IDirect3DRMFrame> boxFrame;
    RefPtr<IDirect3DRMFrame> lightFrame;
    RefPtr<IDirect3DRMMeshBuilder> box;
    RefPtr<IDirect3DRMLight> ambient;
    RefPtr<IDirect3DRMLight> directional;

    d3drm->CreateFrame(scene, boxFrame.put());
    d3drm->CreateFrame(scene, lightFrame.put());
    d3drm->CreateMeshBuilder(box.put());

    camera->SetPosition(scene, 2.0f, 7.0f, 0.0f);
    camera->SetOrientation(scene, 0, 0, 0, 0, 0, 0);

    d3drm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.2f, 0.2f, 0.2f, ambient.put());
    scene->AddLight(ambient.get());
    d3drm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.6f, 0.6f, 0.6f, directional.put());
    lightFrame->AddLight(directional.get());

    const ViewerBox &shape = kViewerBox;
    AddBox(box.get(), shape.A, shape.B, shape.C, shape.height);

    boxFrame->SetPosition(scene, shape.position.x, shape.position.y, shape.position.z);
    boxFrame->SetOrientation(scene, 0, 0, 1, 0, 1, 0);
    boxFrame->SetRotation(scene, 0.5f, 1.0f, -0.75f, 0.5f);
    boxFrame->AddVisual(box.get());
    // No scene time ever advances, so the box stays where it was put.
    m_box = shape.volume();
    if (const std::optional<CameraPose> start = cameraInEffect())
        m_home = heldPose(*start);
    // The handler's own references end here; the scene keeps what it was given.
}

void TForm1::dxdrawInitializeSurface(QObject *)
{
    if (dxdraw->OptionsInEffect().testFlag(TDXDraw::doHardware))
        dxdraw->D3DRMDevice()->SetTextureQuality(D3DRMTEXTURE_LINEAR);
    dxdraw->D3DRMDevice2()->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY);
}

void TForm1::Button1Click(QObject *)
{
    RenderAndPresent();
}

void TForm1::sxChange(QObject *)
{
    UpdateCamera();
}
void TForm1::syChange(QObject *)
{
    UpdateCamera();
}
void TForm1::szChange(QObject *)
{
    UpdateCamera();
}
void TForm1::s1Change(QObject *)
{
    UpdateCamera();
}
void TForm1::s2Change(QObject *)
{
    UpdateCamera();
}
void TForm1::s3Change(QObject *)
{
    UpdateCamera();
}
void TForm1::s4Change(QObject *)
{
    UpdateCamera();
}
void TForm1::s5Change(QObject *)
{
    UpdateCamera();
}
void TForm1::s6Change(QObject *)
{
    UpdateCamera();
}

void TForm1::dxdrawGesture(QObject *, const display::ViewGesture &gesture)
{
    if (!m_box || !m_home || arrowButtonHeld() || QApplication::activeModalWidget())
        return;
    const std::optional<CameraPose> camera = cameraInEffect();
    if (!camera)
        return;
    // The view's pixels, as the pointer gives them; the viewport covers the whole view.
    IDirect3DRMViewport *viewport = dxdraw->Viewport();
    const CameraGestures::Scene scene{*m_box,
                                      {viewport->GetField(), viewport->GetFront(),
                                       viewport->GetBack(), dxdraw->width(), dxdraw->height()},
                                      *m_home};
    const CameraStart now = cameraStart(*camera, cameraValues());
    const MoveKind kind = moveKind(gesture.kind);
    // The burst's first move: what it did is told from here.
    if (kind != MoveKind::None && !m_viewDescription->confirming())
        m_burst = {now, 0, MoveKind::None};
    if (const auto values = m_gestures.step(gesture, now, scene))
        writeCamera(*values);
    if (kind == MoveKind::None)
        return;
    m_burst.kinds |= static_cast<std::uint8_t>(kind);
    m_burst.last = kind;
    // Heard once the hand rests, should what the camera sees be said in the same words.
    m_viewDescription->confirm([this, burst = m_burst] {
        const std::optional<CameraPose> end = cameraInEffect();
        if (!end || !m_box)
            return QString();
        return moveConfirmation(burst.kinds, burst.last, burst.start, *end,
                                (m_box->min + m_box->max) / 2.0);
    });
}

bool TForm1::arrowButtonHeld() const
{
    for (const TSpinEdit *spin : {s1, s2, s3, s4, s5, s6, sx, sy, sz})
        if (spin->upButton()->isDown() || spin->downButton()->isDown())
            return true;
    return false;
}

CameraValues TForm1::cameraValues() const
{
    return {{sx->Value(), sy->Value(), sz->Value()},
            {s1->Value(), s2->Value(), s3->Value()},
            {s4->Value(), s5->Value(), s6->Value()}};
}

void TForm1::writeCamera(const CameraValues &values)
{
    const std::pair<TSpinEdit *, int> writes[] = {
        {sx, values.position.x},  {sy, values.position.y},  {sz, values.position.z},
        {s1, values.direction.x}, {s2, values.direction.y}, {s3, values.direction.z},
        {s4, values.up.x},        {s5, values.up.y},        {s6, values.up.z},
    };
    // Each handler's UpdateCamera waits for the last value: the camera is never
    // shown half changed, and drawn once, after the last (also when no value
    // changed but the camera did not follow them, as after a failed step).
    m_writingCamera = true;
    for (const auto &[spin, value] : writes)
        spin->changeValue(value);
    m_writingCamera = false;
    UpdateCamera();
}

void TForm1::UpdateCamera()
{
    if (m_writingCamera)
        return;
    const CameraValues values = cameraValues();
    if (IDirect3DRMFrame *camera = dxdraw->Camera())
        placeCamera(*camera, dxdraw->Scene(), values);
    const OrientationFault fault = classifyOrientation(values);
    const OrientationFault upFault = upVectorFault(fault, values);
    if (fault != m_orientationFault || upFault != m_upVectorFault)
        showOrientationFault(fault, upFault);

    m_pictures.request();
}

void TForm1::RenderAndPresent()
{
    dxdraw->Render();
    dxdraw->Flip();
    m_pictures.drawn();
    describeView();
}

void TForm1::showOrientationFault(OrientationFault fault, OrientationFault upFault)
{
    m_orientationFault = fault;
    m_upVectorFault = upFault;
    const std::pair<TSpinEdit *, OrientationFault> fields[] = {
        {s1, fault}, {s2, fault}, {s3, fault}, {s4, upFault}, {s5, upFault}, {s6, upFault},
    };
    for (const auto &[spin, named] : fields) {
        const QString text = orientationFaultText(named);
        // Setting a tooltip tells of it again, unchanged or not.
        if (spin->toolTip() != text)
            spin->setToolTip(text);
        // A screen reader user never hovers: the focused edit says it too.
        spin->setAccessibleNote(text);
    }
}

std::optional<CameraPose> TForm1::cameraInEffect() const
{
    IDirect3DRMFrame *camera = dxdraw->Camera();
    if (!camera)
        return std::nullopt;
    return cameraPose(*camera, dxdraw->Scene());
}

void TForm1::describeView()
{
    IDirect3DRMViewport *viewport = dxdraw->Viewport();
    IDirect3DRMDevice *device = dxdraw->D3DRMDevice();
    if (!m_box || !viewport || !device)
        return;
    const std::optional<CameraPose> camera = cameraInEffect();
    if (!camera)
        return;
    const CameraPose &pose = *camera;
    // The viewport covers the whole device.
    const ViewVolume view{viewport->GetField(), viewport->GetFront(), viewport->GetBack(),
                          device->GetWidth(), device->GetHeight()};
    // Most pictures are described in the words of the last: the text is made
    // only when they change.
    const DescriptionKey key = descriptionKey(viewFacts(*m_box, pose, view));
    if (key == m_described)
        return;
    m_described = key;
    m_viewDescription->setDescription(viewDescription(key));
}
