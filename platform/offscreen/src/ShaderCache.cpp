/*
 * Works out the cache directory, measures the free space there and, if it is too small, sets the
 * variable that turns the cache off. Each stage passes on an empty result when it has no answer,
 * and the cache is then left as it is.
 */
#include <cstdlib>
#include <filesystem>
#include <offscreen/ShaderCache.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace offscreen {

namespace {

constexpr const char *kDisable = "MESA_SHADER_CACHE_DISABLE";

// The home directory of the user the process runs as, from the password database.
std::string passwordHome()
{
    // Holds the strings that entry points to, so the directory is copied into the returned string
    // before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

} // namespace

std::string shaderCacheDirectory(const std::function<const char *(const char *)> &variable,
                                 const std::string &home)
{
    // An empty variable counts as unset here, whereas the disabling one below counts even when
    // empty.
    const auto set = [&](const char *name) -> std::optional<std::string> {
        const char *value = variable(name);
        if (value == nullptr || *value == '\0')
            return std::nullopt;
        return std::string(value);
    };
    if (variable(kDisable) != nullptr)
        return {};
    if (const auto directory = set("MESA_SHADER_CACHE_DIR"))
        return *directory + "/mesa_shader_cache";
    if (const auto cache = set("XDG_CACHE_HOME"))
        return *cache + "/mesa_shader_cache";
    if (home.empty())
        return {};
    return home + "/.cache/mesa_shader_cache";
}

std::optional<unsigned long long> freeBytesFor(const std::string &path)
{
    // "/a/b" is tried as "/a/b", "/a" and "/". The root is its own parent, which the break below
    // catches; a relative path ends by becoming empty.
    for (std::filesystem::path place = path; !place.empty(); place = place.parent_path()) {
        struct statvfs room
        {
        };
        // f_bavail counts blocks of f_frsize bytes open to unprivileged users; the cast keeps the
        // product in 64 bits.
        if (statvfs(place.c_str(), &room) == 0)
            return static_cast<unsigned long long>(room.f_bavail) * room.f_frsize;
        if (place == place.parent_path())
            break;
    }
    return std::nullopt;
}

std::string shaderCacheRoomFault(const std::string &directory,
                                 std::optional<unsigned long long> freeBytes)
{
    // Exactly 4 MiB is enough; 1,000,000 bytes is not, and is reported as 976 KiB against 4096.
    if (directory.empty() || !freeBytes || *freeBytes >= kShaderCacheRoom)
        return {};
    return "Mesa's shader cache is off for this run: the file system of " + directory + " has " +
           std::to_string(*freeBytes / 1024) + " KiB free, " +
           std::to_string(kShaderCacheRoom / 1024) + " KiB needed";
}

std::string keepShaderCacheOffAFullDisk()
{
    const std::string directory =
        shaderCacheDirectory([](const char *name) { return std::getenv(name); }, passwordHome());
    std::string fault = shaderCacheRoomFault(directory, freeBytesFor(directory));
    // If the variable cannot be set the cache stays on, so no message claims otherwise.
    if (fault.empty() || setenv(kDisable, "true", 0) != 0)
        return {};
    return fault;
}

} // namespace offscreen
