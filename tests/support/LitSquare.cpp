/*
 * Builds the square as a single four-vertex face in a mesh of its own, then hands mesh and light
 * to the scene.
 */
#include "LitSquare.h"

#include <retained/RefPtr.h>

void addLitSquare(IDirect3DRM &root, IDirect3DRMFrame &scene, D3DVALUE red, D3DVALUE green,
                  D3DVALUE blue)
{
    RefPtr<IDirect3DRMMeshBuilder> mesh;
    root.CreateMeshBuilder(mesh.put());
    RefPtr<IDirect3DRMFace> face;
    mesh->CreateFace(face.put());
    // Clockwise as the camera, looking along +z, sees it.
    face->AddVertex(-1, -1, 5);
    face->AddVertex(-1, 1, 5);
    face->AddVertex(1, 1, 5);
    face->AddVertex(1, -1, 5);
    // The scene has to keep its own references, as the local ones end on return.
    scene.AddVisual(mesh.get());
    RefPtr<IDirect3DRMLight> light;
    root.CreateLightRGB(D3DRMLIGHT_AMBIENT, red, green, blue, light.put());
    scene.AddLight(light.get());
}
