// The save folder inside a user namespace that does not map root (rootless
// containers, sandboxes, `unshare -U --map-user`): "/" and every folder of an
// unmapped owner show as the overflow uid. A folder the player reaches from
// "/" through folders no one else may write in holds their saves as on a
// normal system; a stranger's folder or link in a folder others may write in
// (/tmp), and a stranger's file in the save folder, stay refused.
#include "core/folder_walk.hpp"
#include "core/save.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The player inside the namespace when the tests run as root, and a stranger
// beside them: users no one on a test machine is.
constexpr uid_t playerId = 4242;
constexpr uid_t strangerId = 4343;
// The child's exit when the system allows no user namespace here.
constexpr int noNamespace = 77;

bool writeProcFile(const char* path, const std::string& text)
{
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = file >= 0 && ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (file >= 0)
        ::close(file);
    return written;
}

// Runs `body` in a child process in a new user namespace that maps the
// child's own user alone, as `unshare -U --map-user` does (as root the child
// first becomes the player). Returns the body's result, or noNamespace.
int inUserNamespace(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        // A change of user leaves the process undumpable, and its /proc files
        // root's: the maps below could not be written.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(playerId) != 0 ||
                                 ::setuid(playerId) != 0 || ::prctl(PR_SET_DUMPABLE, 1) != 0))
            ::_exit(3);
        const uid_t user = ::geteuid();
        const gid_t group = ::getegid();
        if (::unshare(CLONE_NEWUSER) != 0)
            ::_exit(noNamespace);
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1") ||
            !writeProcFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1"))
            ::_exit(noNamespace);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

// Settings saved and read back, as the game does when one changes.
bool settingsSave()
{
    Settings settings;
    settings.musicVolume = 33;
    return settings.save() && loadSettings().musicVolume == 33;
}

void giveTo(const std::string& path, uid_t owner)
{
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
}

} // namespace

// Which owner a namespace shows for the owners it does not map.
TEST(UnmappedOwner, IsTheOverflowUidOnlyWhereTheMapLeavesItOut)
{
    const struct
    {
        const char* uidMap;
        bool unmapped;
    } rows[] = {
        {"         0          0 4294967295\n", false},   // the first namespace maps everyone
        {"      1000       1000          1\n", true},    // unshare -U --map-user
        {"         0       1000          1\n", true},    // unshare -U -r
        {"         0     100000      65536\n", false},   // a rootless container's whole range
        {"         0       1000          1\n         1     100000      65536\n", false},
        {"", true},
    };
    for (const auto& row : rows)
    {
        const std::optional<uid_t> owner = unmappedOwnerOf(row.uidMap, 65534);
        EXPECT_EQ(owner.has_value(), row.unmapped) << row.uidMap;
        if (owner)
        {
            EXPECT_EQ(*owner, 65534u) << row.uidMap;
        }
    }
}

// The player's own save folder under /tmp, inside a namespace without root:
// the settings are saved and read back.
TEST(SaveFolder, SavesHoldInAUserNamespaceWithoutRoot)
{
    TempAppData appData;
    if (::geteuid() == 0)
        giveTo(appData.path, playerId);
    const int result = inUserNamespace(settingsSave);
    if (result == noNamespace)
        GTEST_SKIP() << "this system allows no user namespace here";
    EXPECT_EQ(result, 0) << "the settings did not save inside the namespace";
}

// The same namespace with a stranger's plant on the way or in the folder:
// each is refused as on a normal system, and nothing is written through it.
TEST(SaveFolder, AStrangersPlantStaysRefusedInAUserNamespace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a stranger's folder, link and file need root to be made";
    const struct Row
    {
        const char* what;
        // Makes the plant in `top` (a fresh folder under /tmp) and returns
        // the APPDATA to save under.
        std::function<std::string(const std::string& top)> plant;
    } rows[] = {
        {"a stranger's folder in /tmp on the way",
         [](const std::string& top) {
             std::filesystem::create_directories(top + "/mine");
             giveTo(top + "/mine", playerId);
             ::chmod(top.c_str(), 0755);
             giveTo(top, strangerId);
             return top + "/mine";
         }},
        {"a stranger's link in /tmp to the player's folder",
         [](const std::string& top) {
             giveTo(top, playerId);
             const std::string link = top + "-link";
             std::filesystem::create_directory_symlink(top, link);
             giveTo(link, strangerId);
             return link;
         }},
        {"a stranger's settings.txt in the player's save folder",
         [](const std::string& top) {
             std::filesystem::create_directories(top + "/ZentTimewheel");
             std::ofstream(top + "/ZentTimewheel/settings.txt") << "90 90 0 0";
             giveTo(top + "/ZentTimewheel/settings.txt", strangerId);
             giveTo(top + "/ZentTimewheel", playerId);
             giveTo(top, playerId);
             return top;
         }},
    };
    for (const Row& row : rows)
    {
        TempFolder top;
        const std::string appData = row.plant(top.path.string());
        const ScopedEnv base("APPDATA", appData);
        const int result = inUserNamespace(settingsSave);
        std::filesystem::remove(top.path.string() + "-link");
        if (result == noNamespace)
            GTEST_SKIP() << "this system allows no user namespace here";
        EXPECT_EQ(result, 1) << row.what;
    }
}
