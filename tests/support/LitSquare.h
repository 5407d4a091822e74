#pragma once

// Something to see for tests that draw: a square 2 units wide, 5 units ahead of a camera at
// the scene's origin looking along +z, its face towards the camera, lit all round by an
// ambient light of the given colour (components 0 to 1) in the scene frame.

#include <retained/D3DRM.h>

void addLitSquare(IDirect3DRM &root, IDirect3DRMFrame &scene, D3DVALUE red = 1, D3DVALUE green = 1,
                  D3DVALUE blue = 1);
