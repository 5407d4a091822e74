/*
 * Owns one dlopen handle: opened by the constructor, passed on by moves, and closed once by
 * whichever object holds it last.
 */
#include "SharedLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace display {

SharedLibrary::SharedLibrary(const std::string &path)
    : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
}

SharedLibrary::~SharedLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

SharedLibrary::SharedLibrary(SharedLibrary &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
{
}

SharedLibrary &SharedLibrary::operator=(SharedLibrary &&other) noexcept
{
    // The handle held before goes to other, whose destructor closes it; assigning an object to
    // itself changes nothing.
    std::swap(m_handle, other.m_handle);
    return *this;
}

void *SharedLibrary::symbol(const char *name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

} // namespace display
