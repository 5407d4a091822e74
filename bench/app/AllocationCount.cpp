#include "AllocationCount.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <string_view>

// glibc's own allocator, which the replacements below forward to.
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);
extern "C" void *__libc_realloc(void *pointer, std::size_t size);
extern "C" void *__libc_memalign(std::size_t alignment, std::size_t size);

namespace {

constexpr int kFrames = 16;
constexpr int kKept = 512;

// The call stacks of the first kKept allocations counted. Written by the
// allocating threads, read once the count is closed.
struct Stacks
{
    std::array<std::array<void *, kFrames>, kKept> frames;
    std::array<int, kKept> depth;
};

// The counter's state: the one place that must be global, since malloc has
// no other way to reach it.
std::atomic<bool> g_counting{false};
std::atomic<int> g_count{0};
Stacks g_stacks;
thread_local bool t_inside = false;

[[gnu::always_inline]] inline void note()
{
    if (!g_counting.load(std::memory_order_relaxed) || t_inside)
        return;
    t_inside = true;
    const int index = g_count.fetch_add(1, std::memory_order_relaxed);
    if (index < kKept)
        g_stacks.depth[static_cast<std::size_t>(index)] =
            backtrace(g_stacks.frames[static_cast<std::size_t>(index)].data(), kFrames);
    t_inside = false;
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string_view libraryOf(void *address, Dl_info &info)
{
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return {};
    return info.dli_fname;
}

// The C and C++ runtimes' allocation functions stand between an allocation
// and whoever asked for it.
bool isRuntime(std::string_view library)
{
    const std::string_view name = library.substr(library.rfind('/') + 1);
    return name.rfind("libc.so", 0) == 0 || name.rfind("libstdc++.so", 0) == 0;
}

// The OpenGL driver: the dispatch libraries and the vendor's implementation.
bool isDriver(std::string_view library)
{
    const std::string_view name = library.substr(library.rfind('/') + 1);
    for (std::string_view prefix : {"libGL", "libEGL", "libOpenGL", "libglapi", "libgallium",
                                    "libLLVM", "libdrm", "libgbm", "libglx"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return library.find("/dri/") != std::string_view::npos || endsWith(name, "_dri.so");
}

std::string symbolOf(const Dl_info &info, std::string_view library)
{
    std::string text = info.dli_sname != nullptr ? info.dli_sname : "?";
    int status = 0;
    char *demangled = abi::__cxa_demangle(text.c_str(), nullptr, nullptr, &status);
    if (status == 0 && demangled != nullptr)
        text = demangled;
    std::free(demangled);
    return text + " in " + std::string(library);
}

} // namespace

Allocations countAllocations(const std::function<void()> &work)
{
    // backtrace loads the unwinder the first time; not while counting.
    void *warm[2];
    backtrace(warm, 2);
    g_count.store(0);
    g_counting.store(true);
    work();
    g_counting.store(false);

    Allocations result;
    const int total = g_count.load();
    for (int i = 0; i < total; ++i) {
        if (i >= kKept) {
            ++result.ours; // no stack kept: counted against the program
            continue;
        }
        const auto &frames = g_stacks.frames[static_cast<std::size_t>(i)];
        const int depth = g_stacks.depth[static_cast<std::size_t>(i)];
        // Frame 0 is the replacement itself; the first frame outside the
        // runtimes is whoever allocated.
        bool driver = false;
        Dl_info info{};
        std::string_view library;
        for (int f = 1; f < depth; ++f) {
            library = libraryOf(frames[static_cast<std::size_t>(f)], info);
            if (!isRuntime(library))
                break;
        }
        driver = isDriver(library);
        if (driver) {
            ++result.driver;
        } else {
            if (result.ours == 0)
                result.first = symbolOf(info, library);
            ++result.ours;
        }
    }
    return result;
}

// The replacements: the executable's definitions come first for every
// library of the process.
extern "C" {

void *malloc(std::size_t size)
{
    note();
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    note();
    return __libc_realloc(pointer, size);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **pointer, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    note();
    void *memory = __libc_memalign(alignment, size);
    if (memory == nullptr)
        return ENOMEM;
    *pointer = memory;
    return 0;
}

} // extern "C"
