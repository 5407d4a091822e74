#pragma once

// OpenGL as the project calls it: the functions past OpenGL 1.1 declared as the
// driver exports them, so the define that asks for them is on no compile line
// and reaches no file that does not draw. Every file of ours that calls OpenGL
// includes this rather than <GL/gl.h>, and before any header that may bring
// <GL/gl.h> in without it.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
