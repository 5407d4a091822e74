#pragma once

// Why the six orientation controls cannot turn the camera, and the sentence
// that tells the user so.

#include <QString>
#include <camera/CameraValues.h>
#include <retained/D3DRM.h>
#include <retained/OrientationRule.h>

// What is wrong with a direction and an up vector, if anything; with any fault
// the retained-mode layer refuses them and the camera keeps its last
// orientation.
using OrientationFault = retained::OrientationFault;

// Judges direction and up by the retained-mode layer's own rule, so it names a
// fault exactly when the camera keeps its orientation. A zero direction is
// named before a zero up vector.
OrientationFault classifyOrientation(const D3DVECTOR &direction, const D3DVECTOR &up);
// The same for the direction and up vector of values, made scene values as the
// camera frame is given them.
OrientationFault classifyOrientation(const CameraValues &values);

// What the up vector's controls name of fault, the fault of values: a zero direction beside
// a zero up vector is named as the up vector's, so each control speaks of its own vector;
// any other fault as it stands, the only one the camera has.
OrientationFault upVectorFault(OrientationFault fault, const CameraValues &values);

// The one sentence the orientation controls show for fault; empty for None.
QString orientationFaultText(OrientationFault fault);
