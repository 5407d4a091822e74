#include "ReferenceRenderer.h"
#include "Root.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <offscreen/Offscreen.h>
#include <retained/D3DRM.h>
#include <retained/RefPtr.h>
#include <vector>

namespace {

constexpr int kWidth = 529;
constexpr int kHeight = 377;

using Face = std::vector<D3DVECTOR>;

// The viewer's box: six faces of four corners, front face at z 14.
std::vector<Face> boxFaces()
{
    auto at = [](float x, float y, float z) { return D3DVECTOR{x, y, z + 15.0f}; };
    return {{at(-2, -2, -1), at(-2, 2, -1), at(2, 2, -1), at(2, -2, -1)},
            {at(2, -2, 3), at(2, 2, 3), at(-2, 2, 3), at(-2, -2, 3)},
            {at(-2, -2, -1), at(-2, -2, 3), at(-2, 2, 3), at(-2, 2, -1)},
            {at(2, -2, -1), at(2, 2, -1), at(2, 2, 3), at(2, -2, 3)},
            {at(-2, -2, -1), at(2, -2, -1), at(2, -2, 3), at(-2, -2, 3)},
            {at(-2, 2, -1), at(-2, 2, 3), at(2, 2, 3), at(2, 2, -1)}};
}

// count triangles facing the camera, tiling the middle of the view at z 10.
std::vector<Face> gridFaces(int count)
{
    const int cells = static_cast<int>(std::ceil(std::sqrt(count / 2.0)));
    const float size = 8.0f / static_cast<float>(cells);
    std::vector<Face> faces;
    faces.reserve(static_cast<std::size_t>(count));
    for (int i = 0; static_cast<int>(faces.size()) < count; ++i) {
        const float x = -4.0f + static_cast<float>(i % cells) * size;
        const float y = -4.0f + static_cast<float>((i / cells) % cells) * size;
        faces.push_back({{x, y, 10}, {x, y + size, 10}, {x + size, y + size, 10}});
        if (static_cast<int>(faces.size()) < count)
            faces.push_back({{x, y, 10}, {x + size, y + size, 10}, {x + size, y, 10}});
    }
    return faces;
}

// The context, the surface and the layer's scene as the viewer makes them.
struct Setup
{
    std::unique_ptr<offscreen::Context> context = offscreen::Context::create(nullptr);
    std::unique_ptr<offscreen::BackSurface> surface =
        offscreen::BackSurface::create(*context, kWidth, kHeight, true, nullptr);
};

void layerFrames(benchmark::State &state, const std::vector<Face> &faces)
{
    Setup setup;
    RefPtr<IDirect3DRM> root = retained::createRoot();
    const D3DRMSURFACE description = setup.surface->description();
    RefPtr<IDirect3DRMDevice2> device;
    root->CreateDeviceFromSurface(&description, device.put());
    RefPtr<IDirect3DRMFrame> scene, camera, lightFrame;
    root->CreateFrame(nullptr, scene.put());
    root->CreateFrame(scene.get(), camera.put());
    root->CreateFrame(scene.get(), lightFrame.put());
    RefPtr<IDirect3DRMViewport> viewport;
    root->CreateViewport(device.get(), camera.get(), 0, 0, kWidth, kHeight, viewport.put());
    viewport->SetBack(5000.0f);
    RefPtr<IDirect3DRMLight> ambient, directional;
    root->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.2f, 0.2f, 0.2f, ambient.put());
    root->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.6f, 0.6f, 0.6f, directional.put());
    scene->AddLight(ambient.get());
    lightFrame->AddLight(directional.get());
    RefPtr<IDirect3DRMMeshBuilder> mesh;
    root->CreateMeshBuilder(mesh.put());
    for (const Face &f : faces) {
        RefPtr<IDirect3DRMFace> face;
        mesh->CreateFace(face.put());
        for (const D3DVECTOR &v : f)
            face->AddVertex(v.x, v.y, v.z);
    }
    scene->AddVisual(mesh.get());

    // The first frame uploads the mesh; what is measured is every frame after.
    viewport->Clear();
    viewport->Render(scene.get());
    device->Update();
    for (auto _ : state) {
        viewport->Clear();
        viewport->Render(scene.get());
        device->Update();
        benchmark::DoNotOptimize(description.pixels[0]);
    }
    state.counters["faces"] = static_cast<double>(faces.size());
    state.counters["per_face"] = benchmark::Counter(static_cast<double>(faces.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void referenceFrames(benchmark::State &state, const std::vector<Face> &faces)
{
    Setup setup;
    std::vector<ReferenceRenderer::Vertex> triangles;
    for (const Face &f : faces) {
        const float ax = f[1].x - f[0].x, ay = f[1].y - f[0].y, az = f[1].z - f[0].z;
        const float bx = f[2].x - f[0].x, by = f[2].y - f[0].y, bz = f[2].z - f[0].z;
        float n[3] = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float &c : n)
            c /= length;
        for (std::size_t i = 1; i + 1 < f.size(); ++i)
            for (const D3DVECTOR &v : {f[0], f[i], f[i + 1]})
                triangles.push_back({{v.x, v.y, v.z}, {n[0], n[1], n[2]}, {255, 255, 255, 255}});
    }
    // Camera at the origin looking along +z; field 0.5 on the 377 rows,
    // upside down so the rows come back top first.
    const float sx = 1.0f / (0.5f * kWidth / kHeight), sy = -1.0f / 0.5f;
    const float front = 1.0f, back = 5000.0f;
    const float viewProjection[16] = {sx,
                                      0,
                                      0,
                                      0,
                                      0,
                                      sy,
                                      0,
                                      0,
                                      0,
                                      0,
                                      (back + front) / (back - front),
                                      1,
                                      0,
                                      0,
                                      -2.0f * back * front / (back - front),
                                      0};
    D3DRMSURFACE description = setup.surface->description();
    ReferenceRenderer reference(description.framebuffer, kWidth, kHeight, triangles,
                                viewProjection);
    reference.frame(description.pixels);
    for (auto _ : state) {
        reference.frame(description.pixels);
        benchmark::DoNotOptimize(description.pixels[0]);
    }
    state.counters["faces"] = static_cast<double>(faces.size());
    state.counters["per_face"] = benchmark::Counter(static_cast<double>(faces.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_LayerBox(benchmark::State &state)
{
    layerFrames(state, boxFaces());
}
void BM_ReferenceBox(benchmark::State &state)
{
    referenceFrames(state, boxFaces());
}
void BM_LayerMesh(benchmark::State &state)
{
    layerFrames(state, gridFaces(static_cast<int>(state.range(0))));
}
void BM_ReferenceMesh(benchmark::State &state)
{
    referenceFrames(state, gridFaces(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_LayerBox)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReferenceBox)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LayerMesh)
    ->RangeMultiplier(10)
    ->Range(100, 1000000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_ReferenceMesh)
    ->RangeMultiplier(10)
    ->Range(100, 1000000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
