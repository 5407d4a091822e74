#pragma once

// The one place the nine values meet the camera frame: UpdateCamera puts them
// on it, a gesture and the view's description read it back, and the tests do
// both through the same two calls.

#include <camera/CameraPose.h>
#include <camera/CameraValues.h>
#include <optional>
#include <retained/D3DRM.h>

// Places and turns camera, relative to scene, to values: its position first,
// then its orientation, each value tenths of a unit made a scene value once
// (sceneValue). A zero or parallel pair is handed over as it is; what the
// frame does with it is the retained-mode layer's rule. Nothing is checked.
void placeCamera(IDirect3DRMFrame &camera, IDirect3DRMFrame *scene, const CameraValues &values);

// The camera frame's position and orientation relative to scene, as it holds
// them; nothing when it reports either as failed (an orientation it refused is
// not guessed at).
std::optional<CameraPose> cameraPose(IDirect3DRMFrame &camera, IDirect3DRMFrame *scene);
