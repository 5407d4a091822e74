// library_digest LIBRARY OUTPUT NAME: writes to OUTPUT a C++ source defining NAME() to return
// the digest of LIBRARY's loaded bytes (ElfDigest.h), for the program to know the library it
// is built with.

#include "ElfDigest.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: library_digest LIBRARY OUTPUT NAME\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status
    {
    };
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto digest = loader::loadedBytesDigest(
        [fd](std::uint64_t offset, void *out, std::size_t size) {
            return ::pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
        },
        static_cast<std::uint64_t>(status.st_size));
    ::close(fd);
    if (!digest) {
        std::fprintf(stderr, "%s: its headers or load segments cannot be read\n", argv[1]);
        return 1;
    }
    const std::string name = argv[3];
    const std::string source = "// Made by library_digest from " + std::string(argv[1]) +
                               ".\n\nconst char *" + name + "()\n{\n    return \"" + *digest +
                               "\";\n}\n";
    std::ofstream output(argv[2]);
    output << source;
    return output ? 0 : 1;
}
