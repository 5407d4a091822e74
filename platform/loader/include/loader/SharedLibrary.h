#pragma once

#include <loader/LibraryFile.h>
#include <string>

namespace loader {

// A shared library loaded with dlopen from a checked file, unloaded when this goes.
// Move-only.
class SharedLibrary
{
public:
    // Loads the file, which must be sound, with every symbol bound now: the loader opens the
    // very file that was checked. Invalid when the loader refuses it; error() says why.
    explicit SharedLibrary(LibraryFile file);
    ~SharedLibrary();
    SharedLibrary(SharedLibrary &&other) noexcept;
    SharedLibrary &operator=(SharedLibrary &&other) noexcept;
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    // Why the loader refused the file; empty when it is open.
    const std::string &error() const { return m_error; }
    // The address of the function called name that this library itself defines; null, with
    // *fault saying why, when it defines no such symbol, when the symbol found is another
    // library's, or when it is no function (data, thread-local data, a symbol without a type:
    // a call would jump into data). That a function symbol lies in the library's code is
    // the file's digest's to vouch for.
    void *function(const char *name, std::string *fault) const;

private:
    // Kept open while loaded, so the name the loader holds for the library stays its own.
    LibraryFile m_file;
    void *m_handle = nullptr;
    std::string m_error;
};

} // namespace loader
