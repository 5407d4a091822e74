#include <cinttypes>
#include <cstdio>
#include <dlfcn.h>
#include <fstream>
#include <link.h>
#include <loader/SharedLibrary.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <utility>

namespace loader {

namespace {

// Whether address lies in this thread's block of the library's thread-local data: there, not
// in the library's mapping, is where the loader hands out a thread-local symbol.
bool inOwnThreadLocalData(void *handle, const link_map *own, const void *address)
{
    void *block = nullptr;
    if (dlinfo(handle, RTLD_DI_TLS_DATA, &block) != 0 || block == nullptr)
        return false;
    struct Search
    {
        ElfW(Addr) base;
        ElfW(Addr) size = 0;
    } search{own->l_addr};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto &s = *static_cast<Search *>(data);
            if (info->dlpi_addr != s.base)
                return 0;
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_TLS)
                    s.size = info->dlpi_phdr[i].p_memsz;
            }
            return 1;
        },
        &search);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    return at >= start && at - start < search.size;
}

unsigned char symbolType(const ElfW(Sym) & symbol)
{
    if constexpr (sizeof(symbol.st_value) == 8)
        return ELF64_ST_TYPE(symbol.st_info);
    else
        return ELF32_ST_TYPE(symbol.st_info);
}

std::string symbolKind(unsigned char type)
{
    switch (type) {
    case STT_OBJECT:
        return "data";
    case STT_TLS:
        return "thread-local data";
    case STT_NOTYPE:
        return "a symbol without a type";
    default:
        return "a symbol of type " + std::to_string(type);
    }
}

// The device and inode of the file mapped at address, as the kernel reports them. The
// loader's own name for an object opened through a descriptor says nothing once that
// descriptor is closed or renumbered; the mapping still tells which file it is.
std::optional<std::pair<dev_t, ino_t>> mappedFile(const void *address)
{
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t start = 0, end = 0;
        unsigned long long offset = 0, inode = 0;
        unsigned major = 0, minor = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s %llx %x:%x %llu", &start, &end,
                        perms, &offset, &major, &minor, &inode) != 7)
            continue;
        if (at >= start && at < end) {
            if (inode == 0)
                return std::nullopt;
            return std::pair{static_cast<dev_t>(makedev(major, minor)), static_cast<ino_t>(inode)};
        }
    }
    return std::nullopt;
}

// Whether the loader holds an object under this name that is another file than the open
// one: names are matched as text, so one loaded earlier through a descriptor of the same
// number (closed since) answers to it. The same file already loaded, under whatever name,
// is no other: the loader itself hands it back for this file.
bool takenByAnother(const std::string &path, int fd)
{
    void *loaded = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (loaded == nullptr)
        return false;
    bool another = true;
    link_map *map = nullptr;
    struct stat own
    {
    };
    if (dlinfo(loaded, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_ld != nullptr &&
        ::fstat(fd, &own) == 0) {
        if (const auto file = mappedFile(map->l_ld))
            another = file->first != own.st_dev || file->second != own.st_ino;
    }
    dlclose(loaded);
    return another;
}

// text with every mention of the descriptor's name (not one of a longer number) replaced
// by the file's own.
std::string withOwnName(std::string text, const std::string &descriptorName,
                        const std::string &ownName)
{
    for (std::size_t at = text.find(descriptorName); at != std::string::npos;
         at = text.find(descriptorName, at)) {
        const std::size_t end = at + descriptorName.size();
        if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            at = end;
            continue;
        }
        text.replace(at, descriptorName.size(), ownName);
        at += ownName.size();
    }
    return text;
}

} // namespace

SharedLibrary::SharedLibrary(LibraryFile file) : m_file(std::move(file))
{
    if (m_file.loadPath().empty()) {
        m_error = "not checked";
        return;
    }
    // The loader knows objects by name, and this name is a descriptor's number: an object
    // loaded earlier through a descriptor of that number (closed since, as after a refused
    // library that stays loaded) would be handed back instead of this file.
    for (int tries = 0; tries < 64 && takenByAnother(m_file.loadPath(), m_file.descriptor());
         ++tries) {
        if (!m_file.renumber())
            break;
    }
    const std::string path = m_file.loadPath();
    if (takenByAnother(path, m_file.descriptor())) {
        m_error = "another object is loaded under " + path;
        return;
    }
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle)
        return;
    const char *error = dlerror();
    m_error = error ? error : "refused by the loader";
    // The loader names the file by its descriptor, which says nothing to a reader: at the
    // start, where whoever reports the error names the file already, the name goes; anywhere
    // else ("required by ...") the file's own path stands in for it.
    if (m_error.starts_with(path + ": "))
        m_error.erase(0, path.size() + 2);
    m_error = withOwnName(m_error, path, m_file.path());
}

SharedLibrary::~SharedLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

SharedLibrary::SharedLibrary(SharedLibrary &&other) noexcept
    : m_file(std::move(other.m_file)), m_handle(std::exchange(other.m_handle, nullptr)),
      m_error(std::move(other.m_error))
{
}

SharedLibrary &SharedLibrary::operator=(SharedLibrary &&other) noexcept
{
    std::swap(m_file, other.m_file);
    std::swap(m_handle, other.m_handle);
    std::swap(m_error, other.m_error);
    return *this;
}

void *SharedLibrary::function(const char *name, std::string *fault) const
{
    if (!m_handle) {
        *fault = m_error;
        return nullptr;
    }
    void *address = dlsym(m_handle, name);
    if (!address) {
        *fault = std::string("no ") + name + " in it";
        return nullptr;
    }
    // dlsym also searches the libraries this one depends on.
    link_map *own = nullptr;
    link_map *holder = nullptr;
    Dl_info info{};
    if (dlinfo(m_handle, RTLD_DI_LINKMAP, &own) != 0 || own == nullptr) {
        *fault = std::string("the loader cannot say where it put the library");
        return nullptr;
    }
    if (dladdr1(address, &info, reinterpret_cast<void **>(&holder), RTLD_DL_LINKMAP) == 0 ||
        holder != own) {
        if (inOwnThreadLocalData(m_handle, own, address))
            *fault = std::string(name) + " is thread-local data, not a function";
        else
            *fault = std::string(name) + " is defined outside it" +
                     (info.dli_fname ? std::string(", in ") + info.dli_fname : std::string());
        return nullptr;
    }
    void *entry = nullptr;
    const bool found = dladdr1(address, &info, &entry, RTLD_DL_SYMENT) != 0;
    const auto *symbol = static_cast<const ElfW(Sym) *>(entry);
    if (!found || symbol == nullptr || info.dli_saddr != address) {
        *fault = std::string(name) + " is not a symbol of its own";
        return nullptr;
    }
    // That a function symbol's address lies in the library's code, the file's digest
    // vouches for.
    if (symbolType(*symbol) != STT_FUNC) {
        *fault = std::string(name) + " is " + symbolKind(symbolType(*symbol)) + ", not a function";
        return nullptr;
    }
    return address;
}

} // namespace loader
