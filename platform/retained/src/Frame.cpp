/*
 * Keeps a tree of rigid transforms, each relative to its parent, and converts positions,
 * directions and spin axes between frames by way of world space. Setters lift values from the
 * reference frame to world space and bring them down into the parent's coordinates; getters carry
 * the stored values up and then into the reference. World transforms are worked out afresh by
 * walking up the parents, so moving an ancestor needs no update below it. A refused setter leaves
 * the stored state as it was.
 */
#include "Frame.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <new>

namespace retained {

namespace {

bool finite(D3DVALUE a, D3DVALUE b, D3DVALUE c)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

bool finite(const glm::vec3 &v)
{
    return finite(v.x, v.y, v.z);
}

D3DVECTOR toVector(const glm::vec3 &v)
{
    return D3DVECTOR{v.x, v.y, v.z};
}

} // namespace

// The parent link is a plain pointer, so a surviving child that kept it would send world() into
// freed memory.
Frame::~Frame()
{
    // Children that live on (held elsewhere) become roots of their own.
    for (const RefPtr<Frame> &child : m_children)
        child->m_parent = nullptr;
}

// Only the list is updated here; the child's own parent link is not touched.
void Frame::adopt(const RefPtr<Frame> &child)
{
    m_children.push_back(child);
}

RigidTransform Frame::world() const
{
    RigidTransform result = m_local;
    // Each ancestor multiplies from the left, so the nearest transform applies first. Without
    // rotations, a frame at (1, 0, 0) under a parent at (0, 2, 0) ends at (1, 2, 0).
    for (const Frame *f = m_parent; f != nullptr; f = f->m_parent)
        result = f->m_local * result;
    return result;
}

RigidTransform Frame::parentWorld() const
{
    return m_parent != nullptr ? m_parent->world() : RigidTransform{};
}

// A null reference stands for the parent, or for the identity at a root. Returns false, with
// *world unwritten, for a frame of another implementation.
bool Frame::referenceWorld(IDirect3DRMFrame *reference, RigidTransform *world) const
{
    if (reference == nullptr) {
        *world = parentWorld();
        return true;
    }
    auto *frame = dynamic_cast<Frame *>(reference);
    if (frame == nullptr)
        return false;
    *world = frame->world();
    return true;
}

HRESULT Frame::AddLight(IDirect3DRMLight *light)
{
    // The cast also yields null for a null light, which is therefore refused as a bad object too.
    auto *ours = dynamic_cast<Light *>(light);
    if (ours == nullptr)
        return D3DRMERR_BADOBJECT;
    try {
        m_lights.emplace_back(ours);
    } catch (const std::bad_alloc &) {
        return D3DRMERR_OUTOFMEMORY;
    }
    return D3DRM_OK;
}

HRESULT Frame::AddVisual(IDirect3DRMVisual *visual)
{
    // Only meshes are drawn; a frame as a visual is not supported.
    auto *mesh = dynamic_cast<MeshBuilder *>(visual);
    if (mesh == nullptr)
        return visual != nullptr && dynamic_cast<Frame *>(visual) != nullptr ? D3DRMERR_BADVALUE
                                                                             : D3DRMERR_BADOBJECT;
    try {
        m_visuals.emplace_back(mesh);
    } catch (const std::bad_alloc &) {
        return D3DRMERR_OUTOFMEMORY;
    }
    return D3DRM_OK;
}

HRESULT Frame::SetPosition(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z)
{
    RigidTransform ref;
    if (!referenceWorld(reference, &ref))
        return D3DRMERR_BADOBJECT;
    if (!finite(x, y, z))
        return D3DRMERR_BADVALUE;
    // With an unrotated parent at x = 10 and a reference at the world origin, x = 12 is stored as
    // 2.
    const glm::vec3 inWorld = ref.applyToPoint(glm::vec3(x, y, z));
    const glm::vec3 inParent = parentWorld().inverse().applyToPoint(inWorld);
    // Finite inputs can still overflow in the two transforms, so the result is tested before it
    // replaces the old position.
    if (!finite(inParent))
        return D3DRMERR_BADVALUE;
    m_local.position = inParent;
    return D3DRM_OK;
}

HRESULT Frame::SetOrientation(IDirect3DRMFrame *reference, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz,
                              D3DVALUE ux, D3DVALUE uy, D3DVALUE uz)
{
    RigidTransform ref;
    if (!referenceWorld(reference, &ref))
        return D3DRMERR_BADOBJECT;
    // Rotations keep lengths and angles, so the zero and parallel cases are
    // judged the same after taking d and u into the parent's coordinates.
    const glm::mat3 toParent = glm::transpose(parentWorld().rotation) * ref.rotation;
    const auto rotation =
        orientationFrom(toParent * glm::vec3(dx, dy, dz), toParent * glm::vec3(ux, uy, uz));
    if (!rotation)
        return D3DRMERR_BADVALUE;
    m_local.rotation = *rotation;
    return D3DRM_OK;
}

HRESULT Frame::SetRotation(IDirect3DRMFrame *reference, D3DVALUE x, D3DVALUE y, D3DVALUE z,
                           D3DVALUE theta)
{
    RigidTransform ref;
    if (!referenceWorld(reference, &ref))
        return D3DRMERR_BADOBJECT;
    if (!finite(x, y, z) || !std::isfinite(theta))
        return D3DRMERR_BADVALUE;
    // Kept for when scene time advances, which nothing here does.
    const glm::vec3 axis =
        glm::transpose(parentWorld().rotation) * (ref.rotation * glm::vec3(x, y, z));
    if (!finite(axis))
        return D3DRMERR_BADVALUE;
    // Held in the parent's coordinates, which is why GetRotation starts from parentWorld() and not
    // world().
    m_rotationAxis = axis;
    m_rotationTheta = theta;
    return D3DRM_OK;
}

HRESULT Frame::GetPosition(IDirect3DRMFrame *reference, D3DVECTOR *position)
{
    RigidTransform ref;
    // The getters test their out-pointers before the reference, so a call with both wrong reports
    // D3DRMERR_BADVALUE.
    if (position == nullptr)
        return D3DRMERR_BADVALUE;
    if (!referenceWorld(reference, &ref))
        return D3DRMERR_BADOBJECT;
    *position = toVector(ref.inverse().applyToPoint(world().position));
    return D3DRM_OK;
}

HRESULT Frame::GetOrientation(IDirect3DRMFrame *reference, D3DVECTOR *direction, D3DVECTOR *up)
{
    RigidTransform ref;
    if (direction == nullptr || up == nullptr)
        return D3DRMERR_BADVALUE;
    if (!referenceWorld(reference, &ref))
        return D3DRMERR_BADOBJECT;
    // A rotation's transpose is its inverse, so this takes world axes into the reference. glm
    // indexes by column: column 2 is the frame's z axis and column 1 its y axis.
    const glm::mat3 inRef = glm::transpose(ref.rotation) * world().rotation;
    *direction = toVector(inRef[2]);
    *up = toVector(inRef[1]);
    return D3DRM_OK;
}

HRESULT Frame::GetRotation(IDirect3DRMFrame *reference, D3DVECTOR *axis, D3DVALUE *theta)
{
    RigidTransform ref;
    if (axis == nullptr || theta == nullptr)
        return D3DRMERR_BADVALUE;
    if (!referenceWorld(reference, &ref))
        return D3DRMERR_BADOBJECT;
    *axis = toVector(glm::transpose(ref.rotation) * (parentWorld().rotation * m_rotationAxis));
    *theta = m_rotationTheta;
    return D3DRM_OK;
}

HRESULT Frame::GetTransform(D3DRMMATRIX4D matrix)
{
    if (matrix == nullptr)
        return D3DRMERR_BADVALUE;
    // Row-vector layout: rows 0-2 are the axes, row 3 the origin.
    for (int row = 0; row < 3; ++row) {
        // glm's first index picks a column, which is an axis, so copying with the indices
        // unswapped puts each axis in a row.
        for (int col = 0; col < 3; ++col)
            matrix[row][col] = m_local.rotation[row][col];
        matrix[row][3] = 0.0f;
    }
    matrix[3][0] = m_local.position.x;
    matrix[3][1] = m_local.position.y;
    matrix[3][2] = m_local.position.z;
    matrix[3][3] = 1.0f;
    return D3DRM_OK;
}

HRESULT Frame::GetParent(IDirect3DRMFrame **parent)
{
    if (parent == nullptr)
        return D3DRMERR_BADVALUE;
    *parent = m_parent;
    // The out-pointer has already been set to null for a root, so it is defined even when this
    // error is returned.
    if (m_parent == nullptr)
        return D3DRMERR_NOTFOUND;
    // The caller receives a reference of its own and must release it.
    m_parent->AddRef();
    return D3DRM_OK;
}

} // namespace retained
