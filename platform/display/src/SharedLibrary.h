#pragma once

#include <string>

namespace display {

// A shared library opened with dlopen, closed when this goes. Move-only.
class SharedLibrary
{
public:
    SharedLibrary() = default;
    // Opens the library at path with every symbol bound now; invalid when it
    // cannot be opened.
    explicit SharedLibrary(const std::string &path);
    ~SharedLibrary();
    SharedLibrary(SharedLibrary &&other) noexcept;
    SharedLibrary &operator=(SharedLibrary &&other) noexcept;
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    // The address of a symbol, or null.
    void *symbol(const char *name) const;

private:
    void *m_handle = nullptr;
};

} // namespace display
