// Where Mesa's shader cache lives and when its file system has too little room for it: the
// rules, with the environment and the free space given.

#include <CaseName.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <offscreen/ShaderCache.h>
#include <optional>
#include <string>

namespace {

using rows::PrintTo;

// One row of the place rules: the lookup sees only this environment and home, so the real
// environment of the test process cannot sway the result. An empty directory means that no cache
// is in use.
struct PlaceCase
{
    const char *name;
    // A name left out of the map is an unset variable; a name mapped to "" is set but empty. The
    // rows need both.
    std::map<std::string, std::string> environment;
    std::string home;
    std::string directory;
};

class ShaderCachePlace : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(ShaderCachePlace, IsWhereMesaKeepsIt)
{
    const auto &environment = GetParam().environment;
    // Answers as getenv does, with null for an unset name. The pointer leads into the row's own
    // string, reached by reference, so it stays valid throughout the call.
    const auto variable = [&](const char *name) -> const char * {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(offscreen::shaderCacheDirectory(variable, GetParam().home), GetParam().directory);
}

const PlaceCase kPlaces[] = {
    {"UnderTheHomesCache", {}, "/home/ann", "/home/ann/.cache/mesa_shader_cache"},
    {"UnderXdgCacheHome",
     {{"XDG_CACHE_HOME", "/var/cache/ann"}},
     "/home/ann",
     "/var/cache/ann/mesa_shader_cache"},
    {"WhereTheUserPutsIt",
     {{"MESA_SHADER_CACHE_DIR", "/tmp/full"}, {"XDG_CACHE_HOME", "/var/cache/ann"}},
     "/home/ann",
     "/tmp/full/mesa_shader_cache"},
    {"AnEmptyVariableIsNone",
     {{"MESA_SHADER_CACHE_DIR", ""}, {"XDG_CACHE_HOME", ""}},
     "/home/ann",
     "/home/ann/.cache/mesa_shader_cache"},
    {"NoHomeNoCache", {}, "", ""},
    {"TurnedOffByTheUser", {{"MESA_SHADER_CACHE_DISABLE", "true"}}, "/home/ann", ""},
    // Whatever the value: the user has chosen, and that choice stands.
    {"TheUsersChoiceStands", {{"MESA_SHADER_CACHE_DISABLE", "false"}}, "/home/ann", ""},
};

INSTANTIATE_TEST_SUITE_P(Environments, ShaderCachePlace, ::testing::ValuesIn(kPlaces), CaseName());

struct RoomCase
{
    const char *name;
    std::string directory;
    // No value means the free space could not be found out, which raises no fault, whereas 0 is a
    // full file system and does.
    std::optional<unsigned long long> freeBytes;
    std::string fault;
};

class ShaderCacheRoom : public ::testing::TestWithParam<RoomCase>
{
};

TEST_P(ShaderCacheRoom, TurnsTheCacheOffOnlyWhereItHasTooLittle)
{
    EXPECT_EQ(offscreen::shaderCacheRoomFault(GetParam().directory, GetParam().freeBytes),
              GetParam().fault);
}

// Stands before kRooms because the rows copy it and build their messages from it as they are
// initialised, in order of definition.
const std::string kCache = "/tmp/full/mesa_shader_cache";

// The bound itself is enough: 1024 bytes below it reads as 4095 KiB of the 4096 needed, and
// exactly at it the fault is empty.
const RoomCase kRooms[] = {
    {"AFullFileSystem", kCache, 0,
     "Mesa's shader cache is off for this run: the file system of " + kCache +
         " has 0 KiB free, 4096 KiB needed"},
    {"ALittleShort", kCache, offscreen::kShaderCacheRoom - 1024,
     "Mesa's shader cache is off for this run: the file system of " + kCache +
         " has 4095 KiB free, 4096 KiB needed"},
    {"JustEnough", kCache, offscreen::kShaderCacheRoom, ""},
    {"Plenty", kCache, 50ull << 30, ""},
    {"RoomNotKnown", kCache, std::nullopt, ""},
    {"NoCache", "", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(FreeSpace, ShaderCacheRoom, ::testing::ValuesIn(kRooms), CaseName());

TEST(ShaderCacheFreeSpace, OfADirectoryYetToBeMadeIsItsNearestParents)
{
    // Removes the directory when it goes out of scope, so it has to outlive both queries.
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const std::string existing = parent.path().toStdString();
    const auto there = offscreen::freeBytesFor(existing);
    ASSERT_TRUE(there);
    EXPECT_GT(*there, 0u) << "a temporary directory could be made there";
    // None of these three levels exists, so the answer must come from climbing up to the temporary
    // directory.
    const auto below = offscreen::freeBytesFor(existing + "/not/yet/mesa_shader_cache");
    ASSERT_TRUE(below);
    // The same file system, read twice while others may write to it.
    EXPECT_NEAR(static_cast<double>(*below), static_cast<double>(*there), 64.0 * (1 << 20));
    // An empty path, which is what the place rules give for no cache, has no parent to ask.
    EXPECT_FALSE(offscreen::freeBytesFor(""));
}

} // namespace
