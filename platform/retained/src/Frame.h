#pragma once

#include "Light.h"
#include "MeshBuilder.h"
#include "RefCounted.h"
#include "RigidTransform.h"

#include <vector>

namespace retained {

// A node of the scene tree: a placement relative to its parent, the child
// frames, lights and meshes it holds. A frame holds references to all of
// them; a child only points back at its parent. Frames are not moved between
// parents, so the tree has no cycles.
class Frame final : public RefCounted<IDirect3DRMFrame>
{
public:
    explicit Frame(Frame *parent) : m_parent(parent) {}
    ~Frame() override;

    HRESULT AddLight(IDirect3DRMLight *light) override;
    HRESULT AddVisual(IDirect3DRMVisual *visual) override;
    HRESULT SetPosition(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
    HRESULT SetOrientation(IDirect3DRMFrame *reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz,
                           D3DVALUE ux, D3DVALUE uy, D3DVALUE uz) override;
    HRESULT SetRotation(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                        D3DVALUE theta) override;
    HRESULT GetPosition(IDirect3DRMFrame *reference, D3DVECTOR *position) override;
    HRESULT GetOrientation(IDirect3DRMFrame *reference, D3DVECTOR *direction,
                           D3DVECTOR *up) override;
    HRESULT GetRotation(IDirect3DRMFrame *reference, D3DVECTOR *axis, D3DVALUE *theta) override;
    HRESULT GetTransform(D3DRMMATRIX4D matrix) override;
    HRESULT GetParent(IDirect3DRMFrame **parent) override;

    // Adds child to this frame's children; used when the root makes a frame.
    void adopt(const RefPtr<Frame> &child);

    const RigidTransform &local() const { return m_local; }
    // The placement relative to the root of this frame's tree.
    RigidTransform world() const;
    const std::vector<RefPtr<Frame>> &children() const { return m_children; }
    const std::vector<RefPtr<Light>> &lights() const { return m_lights; }
    const std::vector<RefPtr<MeshBuilder>> &visuals() const { return m_visuals; }

private:
    // The frame whose coordinates reference names: the parent when null.
    // False for an object of another implementation.
    bool referenceWorld(IDirect3DRMFrame *reference, RigidTransform *world) const;
    RigidTransform parentWorld() const;

    Frame *m_parent;
    std::vector<RefPtr<Frame>> m_children;
    std::vector<RefPtr<Light>> m_lights;
    std::vector<RefPtr<MeshBuilder>> m_visuals;
    RigidTransform m_local;
    glm::vec3 m_rotationAxis{0.0f}; // in the parent's coordinates
    D3DVALUE m_rotationTheta = 0.0f;
};

} // namespace retained
