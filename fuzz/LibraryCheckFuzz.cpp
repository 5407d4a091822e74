// The library check and the digest over any bytes as the file, as the program runs them on a
// library before anything of it is mapped: the check reads only through the file it is given,
// ends, and either passes the file or says why not, in one line; a file it passes has a
// digest, read within the file and at most once over (the headers, then each load segment's
// bytes). Seeds: small shared objects with a GNU hash table, a System V one and both,
// thread-local data, symbol versions and the usual relocations; one whose load segments
// overlap in the file.

#include <ElfDigest.h>
#include <ElfImage.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::uint64_t read = 0;
    const loader::ReadAt readAt = [data, size, &read](std::uint64_t offset, void *out,
                                                      std::size_t length) {
        if (offset > size || length > size - offset)
            return false;
        std::memcpy(out, data + offset, length);
        read += length;
        return true;
    };
    const auto fault = loader::elfLibraryFault(readAt, size);
    if (fault) {
        if (fault->empty())
            finding("a refusal without a cause");
        return 0;
    }
    read = 0;
    const auto digest = loader::loadedBytesDigest(readAt, size);
    if (!digest || digest->size() != 64)
        finding("a file the check passed has no digest");
    // The header and the program headers (no larger than the file), then the load segments'
    // bytes, none twice.
    if (read > sizeof(loader::Ehdr) + 2 * std::uint64_t{size})
        finding("the digest read more than the file holds");
    return 0;
}
