#pragma once

// The retained-mode 3D interfaces: a scene of frames that carry lights and
// meshes, drawn through a viewport into a device. Everything is reached through
// these abstract, reference-counted classes, so the implementation lives in a
// library loaded at run time and tests can stand a recording double in for it.
//
// Coordinates are left-handed: x right, y up, z into the screen. A face's front
// is the side from which its vertices run clockwise.

#include <cstdint>
#include <offscreen/PixelLayout.h>
#include <retained/OrientationRule.h>

using D3DVALUE = float;
using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;

inline constexpr HRESULT D3DRM_OK = 0;
inline constexpr HRESULT D3DRMERR_BADVALUE = -1;     // an argument the operation cannot use
inline constexpr HRESULT D3DRMERR_BADOBJECT = -2;    // an object of another implementation, or none
inline constexpr HRESULT D3DRMERR_NOTFOUND = -3;     // e.g. a frame without a parent
inline constexpr HRESULT D3DRMERR_OUTOFMEMORY = -4;  // an allocation failed
inline constexpr HRESULT D3DRMERR_DEVICEFAILED = -5; // the driver refused a drawing step

using D3DRMLIGHTTYPE = int;
inline constexpr D3DRMLIGHTTYPE D3DRMLIGHT_AMBIENT = 0;
inline constexpr D3DRMLIGHTTYPE D3DRMLIGHT_DIRECTIONAL = 3;

using D3DRMTEXTUREQUALITY = int;
inline constexpr D3DRMTEXTUREQUALITY D3DRMTEXTURE_NEAREST = 0;
inline constexpr D3DRMTEXTUREQUALITY D3DRMTEXTURE_LINEAR = 1;

using D3DRMRENDERMODE = DWORD;
inline constexpr D3DRMRENDERMODE D3DRMRENDERMODE_BLENDEDTRANSPARENCY = 1;

// A device's rendering quality: shade mode | lighting | fill mode.
using D3DRMRENDERQUALITY = DWORD;
inline constexpr D3DRMRENDERQUALITY D3DRMSHADE_FLAT = 0x1;
inline constexpr D3DRMRENDERQUALITY D3DRMSHADE_GOURAUD = 0x2;
inline constexpr D3DRMRENDERQUALITY D3DRMLIGHT_OFF = 0x00;
inline constexpr D3DRMRENDERQUALITY D3DRMLIGHT_ON = 0x10;
inline constexpr D3DRMRENDERQUALITY D3DRMFILL_SOLID = 0x100;
inline constexpr D3DRMRENDERQUALITY D3DRMRENDER_GOURAUD =
    D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_SOLID;

using D3DRMPROJECTIONTYPE = int;
inline constexpr D3DRMPROJECTIONTYPE D3DRMPROJECT_PERSPECTIVE = 0;

struct D3DVECTOR
{
    D3DVALUE x, y, z;
};

// Row-vector convention: a point p maps to p * M, the translation is row 3.
using D3DRMMATRIX4D = D3DVALUE[4][4];

// The drawing target a device is made on: an OpenGL framebuffer object in the
// context current on this thread, and the memory its pixels are read back to
// in the layout given.
struct D3DRMSURFACE
{
    unsigned framebuffer;  // GL framebuffer name; 0 is the context's default
    int width;             // pixels
    int height;            // pixels
    int depthBits;         // 16, 24 or 32 when a depth buffer is attached, else 0
    std::uint32_t *pixels; // width * height words, top row first, in layout
    offscreen::PixelLayout layout;
    // The colour buffer holds each pixel's red and blue in each other's
    // places, so that the read that fills pixels in layout is the driver's
    // fastest (offscreen::glReadFormat): the device draws them swapped.
    bool redBlueSwapped = false;
};

struct IUnknown
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Anything a frame can draw.
struct IDirect3DRMVisual : IUnknown
{
protected:
    ~IDirect3DRMVisual() = default;
};

struct IDirect3DRMFace : IUnknown
{
    virtual HRESULT AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    // Faces are white until given a colour; components 0 to 1.
    virtual HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
    virtual int GetVertexCount() = 0;
    virtual HRESULT GetVertex(int index, D3DVECTOR *vertex) = 0;

protected:
    ~IDirect3DRMFace() = default;
};

struct IDirect3DRMMeshBuilder : IDirect3DRMVisual
{
    // Adds an empty face to the mesh and hands it back.
    virtual HRESULT CreateFace(IDirect3DRMFace **face) = 0;
    virtual int GetFaceCount() = 0;

protected:
    ~IDirect3DRMMeshBuilder() = default;
};

struct IDirect3DRMLight : IUnknown
{
    virtual D3DRMLIGHTTYPE GetType() = 0;

protected:
    ~IDirect3DRMLight() = default;
};

struct IDirect3DRMFrame : IDirect3DRMVisual
{
    virtual HRESULT AddLight(IDirect3DRMLight *light) = 0;
    virtual HRESULT AddVisual(IDirect3DRMVisual *visual) = 0;
    // Places the frame's origin at (x, y, z) in reference's coordinates;
    // a null reference means the frame's parent.
    virtual HRESULT SetPosition(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y,
                                D3DVALUE z) = 0;
    // Points the frame's z axis along d and its y axis along the part of u
    // perpendicular to d, in reference's coordinates. Part of the promise,
    // and what callers may explain a refusal by: d and u, taken into the
    // parent's coordinates (unchanged when reference is the parent or null),
    // are judged by retained::orientationAxes (OrientationRule.h). Without a
    // fault the frame takes the axes it gives and the call returns D3DRM_OK;
    // with any fault (a component not finite, a zero d, a zero u, or u
    // parallel to d within a millionth of u's length) the orientation stays
    // as it was and the call returns D3DRMERR_BADVALUE.
    virtual HRESULT SetOrientation(IDirect3DRMFrame *reference, D3DVALUE dx, D3DVALUE dy,
                                   D3DVALUE dz, D3DVALUE ux, D3DVALUE uy, D3DVALUE uz) = 0;
    // Stores a spin of theta radians per unit of scene time; nothing here
    // advances scene time.
    virtual HRESULT SetRotation(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                                D3DVALUE theta) = 0;

    virtual HRESULT GetPosition(IDirect3DRMFrame *reference, D3DVECTOR *position) = 0;
    virtual HRESULT GetOrientation(IDirect3DRMFrame *reference, D3DVECTOR *direction,
                                   D3DVECTOR *up) = 0;
    virtual HRESULT GetRotation(IDirect3DRMFrame *reference, D3DVECTOR *axis, D3DVALUE *theta) = 0;
    // The transform relative to the parent.
    virtual HRESULT GetTransform(D3DRMMATRIX4D matrix) = 0;
    virtual HRESULT GetParent(IDirect3DRMFrame **parent) = 0;

protected:
    ~IDirect3DRMFrame() = default;
};

struct IDirect3DRMDevice : IUnknown
{
    virtual HRESULT SetTextureQuality(D3DRMTEXTUREQUALITY quality) = 0;
    // Finishes the frame's drawing and reads its pixels into the surface's memory.
    virtual HRESULT Update() = 0;

    virtual D3DRMTEXTUREQUALITY GetTextureQuality() = 0;
    virtual D3DRMRENDERQUALITY GetQuality() = 0;
    virtual bool GetDither() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Whether the driver draws on graphics hardware, and its name.
    virtual bool IsHardware() = 0;
    virtual const char *GetDriverName() = 0;
    // Re-binds the device to a surface made anew after the old one was lost;
    // its GPU copies of the scene are made again on the next render.
    virtual HRESULT RestoreSurface(const D3DRMSURFACE *surface) = 0;

protected:
    ~IDirect3DRMDevice() = default;
};

struct IDirect3DRMDevice2 : IDirect3DRMDevice
{
    virtual HRESULT SetRenderMode(D3DRMRENDERMODE flags) = 0;
    virtual D3DRMRENDERMODE GetRenderMode() = 0;

protected:
    ~IDirect3DRMDevice2() = default;
};

struct IDirect3DRMViewport : IUnknown
{
    // Clears colour and depth to the background.
    virtual HRESULT Clear() = 0;
    // Draws the tree below scene as the camera sees it.
    virtual HRESULT Render(IDirect3DRMFrame *scene) = 0;
    virtual HRESULT SetBack(D3DVALUE back) = 0;

    virtual D3DVALUE GetBack() = 0;
    virtual D3DVALUE GetFront() = 0;
    virtual D3DVALUE GetField() = 0;
    virtual D3DRMPROJECTIONTYPE GetProjection() = 0;
    virtual HRESULT GetCamera(IDirect3DRMFrame **camera) = 0;

protected:
    ~IDirect3DRMViewport() = default;
};

struct IDirect3DRM : IUnknown
{
    // A null parent makes a root frame: a scene.
    virtual HRESULT CreateFrame(IDirect3DRMFrame *parent, IDirect3DRMFrame **frame) = 0;
    virtual HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder **builder) = 0;
    virtual HRESULT CreateLightRGB(D3DRMLIGHTTYPE type, D3DVALUE red, D3DVALUE green, D3DVALUE blue,
                                   IDirect3DRMLight **light) = 0;
    // A device drawing into surface through the GL context current on this thread.
    virtual HRESULT CreateDeviceFromSurface(const D3DRMSURFACE *surface,
                                            IDirect3DRMDevice2 **device) = 0;
    virtual HRESULT CreateViewport(IDirect3DRMDevice *device, IDirect3DRMFrame *camera, DWORD x,
                                   DWORD y, DWORD width, DWORD height,
                                   IDirect3DRMViewport **viewport) = 0;

protected:
    ~IDirect3DRM() = default;
};

// The library's one entry point, found by name at run time.
extern "C" HRESULT Direct3DRMCreate(IDirect3DRM **root);
using PFN_Direct3DRMCreate = HRESULT (*)(IDirect3DRM **root);
inline constexpr const char *kDirect3DRMCreateName = "Direct3DRMCreate";

// The file name the display component loads the implementation by.
inline constexpr const char *kDirect3DRMLibraryName = "libd3drm.so";
