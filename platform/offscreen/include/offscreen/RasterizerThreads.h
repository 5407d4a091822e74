#pragma once

// How many threads the software rasterizer draws with. Mesa's llvmpipe reads
// its own variable, LP_NUM_THREADS, once a process, when the first EGL display
// is initialised; unset, it starts a thread per core and wakes and waits for
// them all in every picture. For a picture the size of a window's view that
// costs more than the drawing: the calling thread alone draws it sooner, at a
// fraction of the CPU time. Only that variable is touched, so another driver
// (a GPU's) draws as it always does.

#include <optional>

namespace offscreen {

// The largest picture, in pixels, that the rasterizer draws at least as fast
// on the calling thread alone as with a thread per core, wherever it runs.
// Measured with the lit box (bench/threads): on 15 cores one thread is the
// faster up to some 1.3 million pixels, as fast near 1.8 million, and slower
// beyond; on 8 cores as fast near 3 million; on 4, faster up to 20 million.
// One thread takes a third to a sixth of the CPU time throughout.
inline constexpr long long kOneThreadPixels = 1'500'000;

// The rasterizer's threads beyond the calling one for pictures of width x
// height: none up to kOneThreadPixels; above it none is chosen, and the
// driver keeps its own default.
std::optional<int> rasterizerThreadsFor(int width, int height);

// Sets LP_NUM_THREADS to what rasterizerThreadsFor chooses, unless the
// variable is set already (the user's choice stands). True when it set it.
// It changes the process's environment, so it belongs before any other thread
// runs that reads it; and it counts only before the first EGL display is
// initialised.
bool chooseRasterizerThreads(int width, int height);

} // namespace offscreen
