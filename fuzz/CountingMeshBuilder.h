#pragma once

#include <cstdint>
#include <memory>
#include <retained/D3DRM.h>
#include <vector>

// A mesh builder that only keeps what it is given: its faces with their
// vertices, and every reference count, so a caller's releases can be checked.
// It owns its faces for its whole life; a face's count falling to zero is an
// over-release and is counted, not acted on. It draws nothing.
class CountingMeshBuilder final : public IDirect3DRMMeshBuilder
{
public:
    class Face final : public IDirect3DRMFace
    {
    public:
        ULONG AddRef() override { return ++m_references; }
        ULONG Release() override;
        HRESULT AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) override;
        HRESULT SetColorRGB(D3DVALUE, D3DVALUE, D3DVALUE) override { return D3DRM_OK; }
        int GetVertexCount() override { return static_cast<int>(m_vertices.size()); }
        HRESULT GetVertex(int index, D3DVECTOR *vertex) override;

        const std::vector<D3DVECTOR> &vertices() const { return m_vertices; }
        // The builder's own reference included.
        ULONG references() const { return m_references; }
        bool overReleased() const { return m_overReleased; }

    private:
        std::vector<D3DVECTOR> m_vertices;
        ULONG m_references = 1;
        bool m_overReleased = false;
    };

    // failMask bit i set: the i-th CreateFace call fails and hands out nothing.
    explicit CountingMeshBuilder(std::uint32_t failMask = 0) : m_failMask(failMask) {}

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;
    HRESULT CreateFace(IDirect3DRMFace **face) override;
    int GetFaceCount() override { return static_cast<int>(m_faces.size()); }

    const std::vector<std::unique_ptr<Face>> &faces() const { return m_faces; }
    int createFaceCalls() const { return m_createFaceCalls; }
    // The caller's reference included.
    ULONG references() const { return m_references; }
    bool overReleased() const { return m_overReleased; }

private:
    std::vector<std::unique_ptr<Face>> m_faces;
    std::uint32_t m_failMask;
    int m_createFaceCalls = 0;
    ULONG m_references = 1;
    bool m_overReleased = false;
};
