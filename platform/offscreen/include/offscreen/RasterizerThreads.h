#pragma once

// How many threads the software rasterizer draws with. Mesa's llvmpipe reads
// its own variable, LP_NUM_THREADS, once a process, when the first EGL display
// is initialised; unset, it starts a thread for each core the process may run
// on and wakes and waits for them all in every picture. For a picture the size
// of a window's view that costs more than the drawing: the calling thread
// alone draws it sooner, at a fraction of the CPU time. Only that variable is
// touched, so another driver (a GPU's) draws as it always does.

#include <optional>

namespace offscreen {

// The largest picture, in pixels, that the rasterizer draws about as fast on
// the calling thread alone as with a thread for each of cores (within a tenth,
// at the median), wherever it runs; none at all below one core. Measured with
// the lit box (bench/threads) on 2 to 5 cores of a shared machine, whose
// sleeping cores sometimes wake fast and sometimes slow, and held to the fast
// case, where the threads win soonest: on 2 cores one thread is no slower up
// to some 1 million pixels; on 3 to 5, up to some 0.4 million (the view at
// twice its size, 0.8 million, is then 1.2 to 1.4 times slower alone, and as
// fast when the cores wake slowly). One thread takes a third to a half of the
// CPU time throughout.
long long oneThreadPixels(int cores);

// The cores this process may run on (its affinity, which the driver counts
// too); at least 1.
int coresInUse();

// The rasterizer's threads beyond the calling one for pictures of width x
// height drawn on cores: none up to oneThreadPixels(cores); above it none is
// chosen, and the driver keeps its own default, a thread per core.
std::optional<int> rasterizerThreadsFor(int width, int height, int cores);

// Sets LP_NUM_THREADS to what rasterizerThreadsFor chooses on the cores in use,
// unless the variable is set already (the user's choice stands). True when it
// set it. It changes the process's environment, so it belongs before any
// other thread runs that reads it; and it counts only before the first EGL
// display is initialised.
bool chooseRasterizerThreads(int width, int height);

} // namespace offscreen
