#pragma once

#include "RefCounted.h"

#include <glm/vec3.hpp>

namespace retained {

// An ambient or directional light of one colour. It lights the scene from the
// frames it is attached to; by itself it has no placement.
class Light final : public RefCounted<IDirect3DRMLight>
{
public:
    Light(D3DRMLIGHTTYPE type, const glm::vec3 &colour) : m_type(type), m_colour(colour) {}

    D3DRMLIGHTTYPE GetType() override { return m_type; }

    const glm::vec3 &colour() const { return m_colour; }

private:
    D3DRMLIGHTTYPE m_type;
    glm::vec3 m_colour;
};

} // namespace retained
