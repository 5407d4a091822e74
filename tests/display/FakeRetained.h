/*
 * Provides retained-mode interfaces whose lifetime and calls a test can inspect. Frame, Device,
 * Viewport and Root each join an interface to Object, which holds the name, the reference count
 * and a shared pointer to the Log. Root makes the other three through Log::make, and the last
 * Release takes an object out of Log::live again. Ownership runs both ways: the Log owns its live
 * objects and each of them shares the Log, so an object still in live keeps the Log alive.
 */
#pragma once

// A small fake of the retained-mode layer for the display component's tests:
// every call the component makes lands in a shared log as one line, objects
// log their release, and each creating call can be made to fail. Device Update
// paints the surface's memory in a known colour instead of drawing.

#include <cstdint>
#include <memory>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <string>
#include <vector>

namespace fake {

// Declared ahead because Log stores pointers to Object, while Object's inline record needs the
// complete Log.
class Object;

// What happened, one line a call, and the objects alive now (owned here, so a
// last Release destroys them).
struct Log
{
    std::vector<std::string> lines;
    std::vector<std::unique_ptr<Object>> live;

    void push_back(std::string line) { lines.push_back(std::move(line)); }
    // The object is owned by live, and the raw pointer returned stands for the one reference the
    // object starts with. The caller gives it back with Release and must not delete it.
    template <typename T, typename... Args> T *make(Args &&...args)
    {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move, which leaves object null.
        T *raw = object.get();
        live.push_back(std::move(object));
        return raw;
    }
    void destroy(const Object *object);
};

// The colour Update leaves in every pixel.
inline constexpr std::uint32_t kPictureColor = 0xff336699u;

// Which of the root's creating calls fail.
struct RootFaults
{
    // These two are told apart by the parent passed to CreateFrame: null picks sceneFrame,
    // anything else picks cameraFrame.
    bool sceneFrame = false;
    bool cameraFrame = false;
    bool viewport = false;
    bool device = false;
};

// Holds what the fakes have in common. It does not derive from IUnknown, so its addRef and release
// are plain helpers that the interface methods must forward to.
class Object
{
public:
    Object(std::shared_ptr<Log> log, std::string name)
        : m_log(std::move(log)), m_name(std::move(name))
    {
    }
    // Must be virtual, since live deletes Frame, Device and the others through a pointer to
    // Object.
    virtual ~Object() = default;
    const std::string &name() const { return m_name; }

protected:
    ULONG addRef() { return ++m_refs; }
    ULONG release();
    // Joins name and call with a dot, as in "device.Update()"; a release is logged as "~device"
    // instead, without the dot.
    void record(const std::string &call) { m_log->push_back(m_name + "." + call); }
    std::shared_ptr<Log> m_log;

private:
    std::string m_name;
    // Starts at one for the creator, so a single Release without an AddRef destroys the object.
    ULONG m_refs = 1;
};

// AddRef and Release come from the interface base, and functions in the sibling base Object cannot
// override them. Each final class therefore needs its own overrides, which this macro supplies.
#define FAKE_REFCOUNT                                                                              \
    ULONG AddRef() override                                                                        \
    {                                                                                              \
        return addRef();                                                                           \
    }                                                                                              \
    ULONG Release() override                                                                       \
    {                                                                                              \
        return release();                                                                          \
    }

// Lights, visuals and movements are accepted but neither stored nor logged. Only the name and the
// parent distinguish one frame from another.
class Frame final : public IDirect3DRMFrame, public Object
{
public:
    Frame(std::shared_ptr<Log> log, std::string name, Frame *parent)
        : Object(std::move(log), std::move(name)), m_parent(parent)
    {
    }
    FAKE_REFCOUNT
    HRESULT AddLight(IDirect3DRMLight *) override { return D3DRM_OK; }
    HRESULT AddVisual(IDirect3DRMVisual *) override { return D3DRM_OK; }
    // The values are dropped, so GetPosition still answers the origin after a call here.
    HRESULT SetPosition(IDirect3DRMFrame *, D3DVALUE, D3DVALUE, D3DVALUE) override
    {
        return D3DRM_OK;
    }
    HRESULT SetOrientation(IDirect3DRMFrame *, D3DVALUE, D3DVALUE, D3DVALUE, D3DVALUE, D3DVALUE,
                           D3DVALUE) override
    {
        return D3DRM_OK;
    }
    HRESULT SetRotation(IDirect3DRMFrame *, D3DVALUE, D3DVALUE, D3DVALUE, D3DVALUE) override
    {
        return D3DRM_OK;
    }
    HRESULT GetPosition(IDirect3DRMFrame *, D3DVECTOR *position) override;
    HRESULT GetOrientation(IDirect3DRMFrame *, D3DVECTOR *direction, D3DVECTOR *up) override;
    HRESULT GetRotation(IDirect3DRMFrame *, D3DVECTOR *, D3DVALUE *) override { return D3DRM_OK; }
    HRESULT GetTransform(D3DRMMATRIX4D) override { return D3DRM_OK; }
    HRESULT GetParent(IDirect3DRMFrame **parent) override;

private:
    Frame *m_parent; // not owned: a frame cannot keep its parent alive
};

class Device final : public IDirect3DRMDevice2, public Object
{
public:
    Device(std::shared_ptr<Log> log, const D3DRMSURFACE &surface, bool hardware)
        : Object(std::move(log), "device"), m_surface(surface), m_hardware(hardware)
    {
    }
    FAKE_REFCOUNT
    HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) override;
    HRESULT Update() override;
    D3DRMTEXTUREQUALITY GetTextureQuality() override { return m_textureQuality; }
    D3DRMRENDERQUALITY GetQuality() override { return D3DRMRENDER_GOURAUD; }
    bool GetDither() override { return true; }
    // Width and height come from the last surface accepted, so they change after a successful
    // RestoreSurface and stay the same after a refused one.
    int GetWidth() override { return m_surface.width; }
    int GetHeight() override { return m_surface.height; }
    bool IsHardware() override { return m_hardware; }
    const char *GetDriverName() override { return "fake"; }
    HRESULT RestoreSurface(const D3DRMSURFACE *surface) override;
    HRESULT SetRenderMode(D3DRMRENDERMODE flags) override;
    D3DRMRENDERMODE GetRenderMode() override { return m_renderMode; }

    // Whether the next RestoreSurface fails.
    bool failRestore = false;

private:
    // A copy of the description, not of the picture: Update writes through its pixels, so that
    // memory must stay valid for as long as Update may be called.
    D3DRMSURFACE m_surface;
    bool m_hardware;
    // Quality and render mode have these values until the first set call; the setters then store
    // whatever they are given, without checking it.
    D3DRMTEXTUREQUALITY m_textureQuality = D3DRMTEXTURE_LINEAR;
    D3DRMRENDERMODE m_renderMode = 0;
};

// Drawing calls leave only log lines here and touch no pixels; the painting is done by
// Device::Update.
class Viewport final : public IDirect3DRMViewport, public Object
{
public:
    Viewport(std::shared_ptr<Log> log, IDirect3DRMFrame *camera)
        : Object(std::move(log), "viewport"), m_camera(camera)
    {
    }
    FAKE_REFCOUNT
    HRESULT Clear() override;
    HRESULT Render(IDirect3DRMFrame *scene) override;
    HRESULT SetBack(D3DVALUE back) override;
    // Returns the last value given to SetBack, or 100 before that. Front, field and projection are
    // constants that no call changes.
    D3DVALUE GetBack() override { return m_back; }
    D3DVALUE GetFront() override { return 1.0f; }
    D3DVALUE GetField() override { return 0.5f; }
    D3DRMPROJECTIONTYPE GetProjection() override { return D3DRMPROJECT_PERSPECTIVE; }
    // Adds a reference for the caller, who must release the camera after use.
    HRESULT GetCamera(IDirect3DRMFrame **camera) override;

private:
    RefPtr<IDirect3DRMFrame> m_camera;
    D3DVALUE m_back = 100.0f;
};

class Root final : public IDirect3DRM, public Object
{
public:
    Root(std::shared_ptr<Log> log, RootFaults faults, bool hardware)
        : Object(std::move(log), "root"), m_faults(faults), m_hardware(hardware)
    {
    }
    FAKE_REFCOUNT
    HRESULT CreateFrame(IDirect3DRMFrame *parent, IDirect3DRMFrame **frame) override;
    // Mesh builders and lights are refused whatever RootFaults says, and these refusals are not
    // logged.
    HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder **) override { return D3DRMERR_DEVICEFAILED; }
    HRESULT CreateLightRGB(D3DRMLIGHTTYPE, D3DVALUE, D3DVALUE, D3DVALUE,
                           IDirect3DRMLight **) override
    {
        return D3DRMERR_DEVICEFAILED;
    }
    HRESULT CreateDeviceFromSurface(const D3DRMSURFACE *surface,
                                    IDirect3DRMDevice2 **device) override;
    HRESULT CreateViewport(IDirect3DRMDevice *device, IDirect3DRMFrame *camera, DWORD x, DWORD y,
                           DWORD width, DWORD height, IDirect3DRMViewport **viewport) override;

private:
    // Copied at construction, so changing the test's own RootFaults afterwards has no effect on
    // this root.
    RootFaults m_faults;
    // Handed to each device made, which reports it from IsHardware.
    bool m_hardware;
    // Counts the frames made successfully, of both kinds; CreateFrame picks the "camera" name by
    // it.
    int m_frames = 0;
};

// The name the log uses for an object of this fake ("scene", "camera" ...), "null" or "?".
std::string nameOf(IUnknown *object);

} // namespace fake
