#pragma once

// Mesa's on-disk shader cache, and whether its file system has room for it.
// Mesa maps the cache's index from a sparse file (some 1.3 MB) and writes each
// shader's key into it; on a full file system that write kills the process
// with SIGBUS, before anything can say why. Without the room the cache is
// turned off for the process, which then compiles its shaders anew: a start a
// little slower, nothing else.

#include <functional>
#include <optional>
#include <string>

namespace offscreen {

// The room a cache needs: its whole index and the program's shaders beside it.
inline constexpr unsigned long long kShaderCacheRoom = 4ull << 20;

// Where Mesa keeps the cache, as it chooses from the environment (variable
// gives each variable's value, or null) and the user's home directory (from
// the password database, as Mesa reads it): mesa_shader_cache under
// MESA_SHADER_CACHE_DIR, else under XDG_CACHE_HOME, else under home's .cache.
// Empty when MESA_SHADER_CACHE_DISABLE is set, whatever its value (the user's
// choice stands), or when there is no place for it.
std::string shaderCacheDirectory(const std::function<const char *(const char *)> &variable,
                                 const std::string &home);

// The bytes free to this user on the file system that holds path, or its
// nearest parent that exists (Mesa makes the directories); nothing when none
// can be read.
std::optional<unsigned long long> freeBytesFor(const std::string &path);

// Why the cache in directory is not to be used with freeBytes left there, as a
// line for standard error; empty when it has room, or when the room is not
// known (nothing is turned off on a guess).
std::string shaderCacheRoomFault(const std::string &directory,
                                 std::optional<unsigned long long> freeBytes);

// Turns the cache off for this process (MESA_SHADER_CACHE_DISABLE) when its
// file system lacks the room, and says why; empty when it was left as it is,
// as on every call after the one that turned it off. It changes the process's
// environment, so it belongs before any other thread runs that reads it, and
// before the driver loads.
std::string keepShaderCacheOffAFullDisk();

} // namespace offscreen
