// The library check over any bytes as the file: it reads only through the file it is given,
// ends, and either passes the file or says why not, in one line. Seeds: small shared objects
// with a GNU hash table, a System V one and both, thread-local data, symbol versions and the
// usual relocations.

#include <ElfImage.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto fault = loader::elfLibraryFault(
        [data, size](std::uint64_t offset, void *out, std::size_t length) {
            if (offset > size || length > size - offset)
                return false;
            std::memcpy(out, data + offset, length);
            return true;
        },
        size);
    if (fault && fault->empty()) {
        std::fprintf(stderr, "a refusal without a cause\n");
        std::abort();
    }
    return 0;
}
