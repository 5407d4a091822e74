#pragma once

// The options the main window's description stores for its view, for tests
// that build a view the way the window does.

#include <display/TDXDraw.h>

inline constexpr TDXDraw::TDXDrawOptions kStoredOptions =
    TDXDraw::doAllowReboot | TDXDraw::doWaitVBlank | TDXDraw::doCenter | TDXDraw::doFlip |
    TDXDraw::do3D | TDXDraw::doRetainedMode | TDXDraw::doHardware | TDXDraw::doSelectDriver |
    TDXDraw::doZBuffer;
