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

// Whether address lies in a loaded segment that holds code.
bool inExecutableSegment(const void *address)
{
    struct Search
    {
        ElfW(Addr) address;
        bool executable = false;
    } search{reinterpret_cast<ElfW(Addr)>(address)};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto &s = *static_cast<Search *>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &segment = info->dlpi_phdr[i];
                const ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && s.address >= start &&
                    s.address - start < segment.p_memsz) {
                    s.executable = (segment.p_flags & PF_X) != 0;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.executable;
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
    // The loader names the file by its descriptor, which says nothing to a reader.
    if (m_error.starts_with(path + ": "))
        m_error.erase(0, path.size() + 2);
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
    if (dlinfo(m_handle, RTLD_DI_LINKMAP, &own) != 0 ||
        dladdr1(address, &info, reinterpret_cast<void **>(&holder), RTLD_DL_LINKMAP) == 0 ||
        holder != own) {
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
    if (symbolType(*symbol) != STT_FUNC) {
        *fault = std::string(name) + " is " + symbolKind(symbolType(*symbol)) + ", not a function";
        return nullptr;
    }
    if (!inExecutableSegment(address)) {
        *fault = std::string(name) + " lies outside the library's code";
        return nullptr;
    }
    return address;
}

} // namespace loader
