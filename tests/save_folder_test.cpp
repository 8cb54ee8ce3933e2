// The save folder under other users of the machine: it is walked to name by
// name and used only when it is the player's own and closed to others, and
// in it only plain files of the player's own are read, merged with or
// replaced. Whatever else stands there stays as it was, and the saves that
// cannot land are told like any failed save. "Another user" needs root to
// make (chown); those rows are skipped elsewhere, and the CI runs as root.
#include "core/folder_walk.hpp"
#include "core/game.hpp"
#include "core/save.hpp"
#include "mp/net/relay.hpp"
#include "mp/text_entry.hpp"
#include "play/mastery.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr uid_t strangerId = 65534;  // "nobody": a user the game is not
constexpr const char* strangerNeedsRoot = "only root can give a file to another user (the CI runs as root)";

std::string textOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Every name under a folder, links not followed.
std::set<std::string> treeOf(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

std::size_t timesIn(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// Gives a file, a folder or a link (not what it points at) to another user.
void giveToStranger(const fs::path& path)
{
    ASSERT_EQ(::lchown(path.c_str(), strangerId, strangerId), 0) << path;
}

// A file the game reads from its save folder, what is planted under its
// name, and how the game shows that it read nothing.
struct ReadFile
{
    const char* name;
    const char* planted;
    std::function<bool(ZentTimewheel&)> keptDefault;
};

const std::vector<ReadFile>& readFiles()
{
    static const std::vector<ReadFile> files{
        {"settings.txt", "11 22 1 1", [](ZentTimewheel& game) { return game.settings.musicVolume == 70; }},
        {"slot1.txt", "5 0 100 2 0", [](ZentTimewheel& game) { return !game.saves[0].exists; }},
        {"relics1.txt", "7", [](ZentTimewheel&) { return loadRelicMask(0) == 0; }},
        {"controls.txt", "Jump=K||\n",
         [](ZentTimewheel& game) { return game.controls.bindings[controls::Jump].keys[0] != key::K; }},
        {"mastery.txt", "500 ",
         [](ZentTimewheel& game) {
             game.loadMastery();
             return game.masteryOf(0) == 0;
         }},
        {"player_name.txt", "Zed",
         [](ZentTimewheel& game) {
             game.loadPlayerName();
             return game.playerName != "Zed";
         }},
        {"relays.txt", "planted.example 1883\n",
         [](ZentTimewheel& game) { return game.mpSession.relays[0].host == mp::defaultRelayTable()[0].host; }},
    };
    return files;
}

// Every way the game writes a file of its save folder; each leaves the
// write waiting when it cannot land.
const std::vector<std::pair<const char*, std::function<void(ZentTimewheel&)>>>& saveWays()
{
    static const std::vector<std::pair<const char*, std::function<void(ZentTimewheel&)>>> ways{
        {"settings.txt", [](ZentTimewheel& game) { game.settings.save(); }},
        {"slot1.txt", [](ZentTimewheel&) { writeSlot(0, SaveSlot{}); }},
        {"relics1.txt", [](ZentTimewheel&) { writeRelicMask(0, 3); }},
        {"controls.txt", [](ZentTimewheel& game) { game.controls.save(); }},
        {"mastery.txt",
         [](ZentTimewheel& game) {
             game.hero = 1;
             game.addMastery(30);
             game.flushMastery();
         }},
        {"player_name.txt",
         [](ZentTimewheel& game) {
             game.editField = mp::fieldName;
             game.playerName = "Ann";
             game.savePlayerName();
         }},
    };
    return ways;
}

// What a name held something other than a plain file of ours looked like.
struct Planted
{
    fs::file_type type;
    uid_t owner;
    std::string text;   // through the name
};

Planted lookAt(const fs::path& path)
{
    struct stat info{};
    ::lstat(path.c_str(), &info);
    return {fs::symlink_status(path).type(), info.st_uid, textOf(path)};
}

} // namespace

// Under each name the game reads and writes in its save folder stands a link
// or another user's file, holding a text the game would take. Nothing is
// read: every value keeps its default. A save of those files (in play, a
// merge, and the last try at exit) leaves them as they were and waits, told
// like any failed save. Each name is said once on the error output.
TEST(SaveFolder, FilesNotThePlayersOwnAreNeitherReadNorReplaced)
{
    const struct Kind
    {
        const char* what;
        bool needsRoot;
        std::function<void(const fs::path& name, const fs::path& elsewhere)> plant;
    } kinds[] = {
        {"a link to a file of ours", false,
         [](const fs::path& name, const fs::path& elsewhere) { fs::create_symlink(elsewhere, name); }},
        {"another user's link", true,
         [](const fs::path& name, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere, name);
             giveToStranger(name);
         }},
        {"another user's file", true,
         [](const fs::path& name, const fs::path& elsewhere) {
             fs::copy_file(elsewhere, name);
             giveToStranger(name);
         }},
    };
    bool skipped = false;
    for (const Kind& kind : kinds)
    {
        if (kind.needsRoot && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        TempAppData appData;
        takeSaveFailures();
        const fs::path folder = saveDir();
        const fs::path aside = fs::path(appData.path) / "aside";
        fs::create_directory(aside);
        for (const ReadFile& file : readFiles())
        {
            std::ofstream(aside / file.name) << file.planted;
            kind.plant(folder / file.name, aside / file.name);
        }
        std::vector<Planted> before;
        for (const ReadFile& file : readFiles())
            before.push_back(lookAt(folder / file.name));

        testing::internal::CaptureStderr();
        {
            ZentTimewheel game{""};
            for (const ReadFile& file : readFiles())
                EXPECT_TRUE(file.keptDefault(game)) << kind.what << ": " << file.name << " was read";
            std::size_t waiting = 0;
            for (const auto& [name, save] : saveWays())
            {
                save(game);
                EXPECT_TRUE(saveIsWaiting(savePath(name))) << kind.what << ": " << name;
                ++waiting;
            }
            game.update(1.0f / 60.0f);
            EXPECT_GT(game.saveNoticeTime, 0.0f) << kind.what;
            EXPECT_EQ(writeWaitingSaves().size(), waiting) << kind.what;
            for (const auto& [name, save] : saveWays())
                dropWaitingSave(savePath(name));
        }
        const std::string told = testing::internal::GetCapturedStderr();

        for (std::size_t i = 0; i < readFiles().size(); ++i)
        {
            const fs::path name = folder / readFiles()[i].name;
            const Planted after = lookAt(name);
            EXPECT_EQ(textOf(aside / readFiles()[i].name), readFiles()[i].planted) << kind.what << ": " << name;
            EXPECT_EQ(timesIn(told, name.string() + " "), 1u) << kind.what << ": " << told;
            EXPECT_EQ(after.type, before[i].type) << kind.what << ": " << name;
            EXPECT_EQ(after.owner, before[i].owner) << kind.what << ": " << name;
            EXPECT_EQ(after.text, readFiles()[i].planted) << kind.what << ": " << name;
        }
    }
    if (skipped)
        GTEST_SKIP() << "the rows of another user: " << strangerNeedsRoot;
}

// In the player's own save folder, which no one else can write, a second name
// of a file is the player's own doing (a backup made with hard links): the
// file is read as any other, every save lands (mastery merged), and a save
// replaces that name alone, so the backup keeps its text.
TEST(SaveFolder, FilesWithASecondNameOfThePlayersOwnAreReadAndSaved)
{
    TempAppData appData;
    takeSaveFailures();
    const fs::path folder = saveDir();
    const fs::path backup = fs::path(appData.path) / "backup";
    fs::create_directory(backup);
    for (const ReadFile& file : readFiles())
    {
        std::ofstream(backup / file.name) << file.planted;
        fs::create_hard_link(backup / file.name, folder / file.name);
    }
    testing::internal::CaptureStderr();
    {
        ZentTimewheel game{""};
        for (const ReadFile& file : readFiles())
            EXPECT_FALSE(file.keptDefault(game)) << file.name << " was not read";
        for (const auto& [name, save] : saveWays())
        {
            save(game);
            EXPECT_FALSE(saveIsWaiting(savePath(name))) << name;
        }
        EXPECT_TRUE(writeWaitingSaves().empty());
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const ReadFile& file : readFiles())
        EXPECT_EQ(textOf(backup / file.name), file.planted) << file.name;
}

namespace
{

// A base folder (APPDATA) made for one row: `target` is a folder of ours
// with the player's files in it, which the game must neither read nor write
// unless the row's way to it is safe.
struct BaseRow
{
    const char* what;
    bool needsRoot;
    bool used;   // the way is safe: the game keeps its files in `target`
    std::function<std::string(const fs::path& root, const fs::path& target)> make;   // gives APPDATA
};

} // namespace

// The save folder is reached only along a safe way: another user's link in
// its place or anywhere on the way, a folder on the way in which another
// user may rename or replace it, another user's folder, or a folder that
// others may write in, is never used. The game still runs: it says so once,
// reads nothing, makes nothing past the link, and every save fails and waits
// as on a read-only disk (the notice; the Quit dialog names them). A link of
// our own is followed.
TEST(SaveFolder, AFolderThatIsNotSafelyOursIsNeverUsed)
{
    const BaseRow rows[] = {
        {"our own link in its place", false, true,
         [](const fs::path& root, const fs::path& target) {
             fs::create_directory_symlink(target, root / "ZentTimewheel");
             return root.string();
         }},
        {"another user's link in its place", true, false,
         [](const fs::path& root, const fs::path& target) {
             fs::create_directory_symlink(target, root / "ZentTimewheel");
             giveToStranger(root / "ZentTimewheel");
             return root.string();
         }},
        {"another user's link on the way, then /.", true, false,
         [](const fs::path& root, const fs::path& target) {
             fs::create_directory_symlink(target.parent_path(), root / "link");
             giveToStranger(root / "link");
             return (root / "link").string() + "/.";
         }},
        {"another user's link on the way, then a folder to make", true, false,
         [](const fs::path& root, const fs::path& target) {
             fs::create_directory_symlink(target, root / "link");
             giveToStranger(root / "link");
             return (root / "link").string() + "/sub";
         }},
        {"another user's folder in its place", true, false,
         [](const fs::path& root, const fs::path& target) {
             fs::rename(target, root / "ZentTimewheel");
             fs::create_directory_symlink(root / "ZentTimewheel", target);
             giveToStranger(root / "ZentTimewheel");
             return root.string();
         }},
        {"a folder of ours that others may write in", false, false,
         [](const fs::path& root, const fs::path& target) {
             fs::rename(target, root / "ZentTimewheel");
             fs::create_directory_symlink(root / "ZentTimewheel", target);
             fs::permissions(root / "ZentTimewheel", fs::perms::all);
             return root.string();
         }},
        {"a sticky folder others may write in on the way", false, true,
         [](const fs::path& root, const fs::path& target) {
             fs::create_directory(root / "shared");
             fs::permissions(root / "shared", fs::perms::all | fs::perms::sticky_bit);
             fs::rename(target, root / "shared" / "ZentTimewheel");
             fs::create_directory_symlink(root / "shared" / "ZentTimewheel", target);
             return (root / "shared").string();
         }},
        {"a folder others may write in on the way", false, false,
         [](const fs::path& root, const fs::path& target) {
             fs::create_directory(root / "open");
             fs::permissions(root / "open", fs::perms::all);
             fs::rename(target, root / "open" / "ZentTimewheel");
             fs::create_directory_symlink(root / "open" / "ZentTimewheel", target);
             return (root / "open").string();
         }},
        {"another user's folder on the way, the folder to make", true, false,
         [](const fs::path& root, const fs::path&) {
             fs::create_directory(root / "theirs");
             giveToStranger(root / "theirs");
             return (root / "theirs").string();
         }},
    };
    bool skipped = false;
    for (const BaseRow& row : rows)
    {
        if (row.needsRoot && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        TempAppData appData;
        takeSaveFailures();
        const fs::path root = fs::path(appData.path) / "root";
        const fs::path target = fs::path(appData.path) / "theirs" / "ZentTimewheel";
        fs::create_directories(root);
        fs::create_directories(target);
        std::ofstream(target / "settings.txt") << "11 22 1 1";
        const std::string base = row.make(root, target);
        const std::set<std::string> namesBefore = namesIn(target);
        const std::set<std::string> treeBefore = treeOf(root);
        const ScopedEnv appDataHere("APPDATA", base);

        testing::internal::CaptureStderr();
        {
            ZentTimewheel game{""};
            EXPECT_EQ(game.settings.musicVolume, row.used ? 11 : 70) << row.what;
            game.settings.musicVolume = 33;
            EXPECT_EQ(game.settings.save(), row.used) << row.what;
            game.hero = 1;
            game.addMastery(30);
            game.flushMastery();
            game.update(1.0f / 60.0f);
            EXPECT_EQ(game.saveNoticeTime > 0.0f, !row.used) << row.what;
            EXPECT_EQ(writeWaitingSaves().size(), row.used ? 0u : 2u) << row.what;
            for (const std::string& path : waitingSaves())
                dropWaitingSave(path);
        }
        const std::string told = testing::internal::GetCapturedStderr();

        if (row.used)
        {
            EXPECT_EQ(textOf(target / "settings.txt"), "33 22 1 1") << row.what;
            EXPECT_TRUE(fs::exists(target / "mastery.txt")) << row.what;
            EXPECT_EQ(told, "") << row.what;
            continue;
        }
        EXPECT_EQ(textOf(target / "settings.txt"), "11 22 1 1") << row.what;
        EXPECT_EQ(namesIn(target), namesBefore) << row.what;
        EXPECT_FALSE(fs::exists(target / "sub")) << row.what;
        EXPECT_EQ(treeOf(root), treeBefore) << row.what;
        EXPECT_EQ(timesIn(told, "\n"), 1u) << row.what << ": " << told;
        EXPECT_NE(told.find("save folder"), std::string::npos) << row.what << ": " << told;
    }
    if (skipped)
        GTEST_SKIP() << "the rows of another user: " << strangerNeedsRoot;
}

// The save folder is held open from the first save on. When its path names
// something else later (it was deleted, or moved away and a link put in its
// place), the way is walked again under the same rule: a deleted folder is
// made again and saved in, our own link is followed, another user's link is
// refused, said once, and nothing lands where it points.
TEST(SaveFolder, AFolderChangedDuringTheRunIsWalkedToAgain)
{
    const struct Row
    {
        const char* what;
        bool needsRoot;
        bool strangersLink;   // the link put in its place is another user's
        bool link;            // a link is put in its place; else it is deleted
    } rows[] = {
        {"deleted", false, false, false},
        {"moved away, our own link in its place", false, false, true},
        {"moved away, another user's link in its place", true, true, true},
    };
    bool skipped = false;
    for (const Row& row : rows)
    {
        if (row.needsRoot && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        TempAppData appData;
        takeSaveFailures();
        const fs::path victim = fs::path(appData.path) / "victim";
        fs::create_directories(victim);
        std::ofstream(victim / "settings.txt") << "11 22 1 1";

        testing::internal::CaptureStderr();
        {
            ZentTimewheel game{""};
            const fs::path folder = fs::path(saveDir()).parent_path();
            ASSERT_TRUE(game.settings.save()) << row.what;
            if (row.link)
            {
                fs::rename(folder, fs::path(appData.path) / "moved");
                fs::create_directory_symlink(victim, folder);
                if (row.strangersLink)
                    giveToStranger(folder);
            }
            else
            {
                fs::remove_all(folder);
            }
            game.settings.musicVolume = 44;
            const bool landed = game.settings.save();
            EXPECT_EQ(landed, !row.strangersLink) << row.what;
            EXPECT_EQ(textOf(folder / "settings.txt") == "44 70 0 0", !row.strangersLink) << row.what;
            if (row.link)
            {
                EXPECT_EQ(textOf(fs::path(appData.path) / "moved" / "settings.txt"), "70 70 0 0") << row.what;
            }
            game.settings.save();
            for (const std::string& path : waitingSaves())
                dropWaitingSave(path);
        }
        const std::string told = testing::internal::GetCapturedStderr();
        const bool ourLink = row.link && !row.strangersLink;
        EXPECT_EQ(textOf(victim / "settings.txt"), ourLink ? "44 70 0 0" : "11 22 1 1") << row.what;
        EXPECT_EQ(timesIn(told, "\n"), row.strangersLink ? 1u : 0u) << row.what << ": " << told;
    }
    if (skipped)
        GTEST_SKIP() << "the row of another user: " << strangerNeedsRoot;
}

// Under a umask that takes nothing away, the folders the game makes (a
// missing base folder too) are still closed to others' writes: the next
// start's walk would refuse them.
TEST(SaveFolder, FoldersTheGameMakesAreNeverOpenToOthers)
{
    TempAppData appData;
    const fs::path base = fs::path(appData.path) / "made" / "base";
    const ScopedEnv madeBase("APPDATA", base.string());
    takeSaveFailures();
    const mode_t umask = ::umask(0);
    const fs::path folder = saveDir();
    ::umask(umask);
    ASSERT_EQ(folder.string().rfind(base.string(), 0), 0u) << folder;
    for (fs::path made = folder; made != appData.path; made = made.parent_path())
    {
        struct stat info{};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 0022, 0u) << made;
    }
}

namespace
{

// A save folder the player made before the game's first start, with the
// player's settings and mastery in it as second names of a backup's files
// (cp -al), and the base folder above it made the same way.
struct BackedUpFolder
{
    fs::path base;
    fs::path folder;
    fs::path backup;
};

BackedUpFolder backedUpFolder(const TempAppData& appData, mode_t mode, gid_t group)
{
    const BackedUpFolder made{fs::path(appData.path) / "home", fs::path(appData.path) / "home" / "ZentTimewheel",
                              fs::path(appData.path) / "backup"};
    fs::create_directories(made.folder);
    fs::create_directories(made.backup);
    std::ofstream(made.backup / "settings.txt") << "11 22 1 1";
    std::ofstream(made.backup / "mastery.txt") << "500 ";
    for (const char* name : {"settings.txt", "mastery.txt"})
        fs::create_hard_link(made.backup / name, made.folder / name);
    for (const fs::path& folder : {made.base, made.folder})
    {
        EXPECT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), group), 0) << folder;
        EXPECT_EQ(::chmod(folder.c_str(), mode), 0) << folder;
    }
    return made;
}

} // namespace

// Under a umask of 002 (a group of the player's own, as user-private groups
// make) the player's folders are 0775. Such a folder is as closed to others
// as a 0755 one: the save folder is used, and a backup's second names in it
// are the player's and read, the mastery merged with at exit. Where others
// may add names (a group the player is not in, a sticky folder open to all)
// a second name is read by no one: the rule that says which folder others
// may write in is the same for both.
TEST(SaveFolder, ABackupsSecondNamesAreReadWhereverTheFolderIsClosedToOthers)
{
    const struct Row
    {
        const char* what;
        mode_t mode;
        bool strangersGroup;   // the folders' group is one the player is not in
        bool used;             // the folder is used: a save of settings lands
        bool read;             // the second names are read and merged with
    } rows[] = {
        {"0755", 0755, false, true, true},
        {"0775, the player's own group", 0775, false, true, true},
        {"0770, the player's own group", 0770, false, true, true},
        {"1777, sticky", 01777, false, true, false},
        {"0775, a group the player is not in", 0775, true, false, false},
    };
    bool skipped = false;
    for (const Row& row : rows)
    {
        if (row.strangersGroup && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        TempAppData appData;
        takeSaveFailures();
        const BackedUpFolder made = backedUpFolder(appData, row.mode, row.strangersGroup ? strangerId : ::getegid());
        const ScopedEnv appDataHere("APPDATA", made.base.string());
        testing::internal::CaptureStderr();
        {
            ZentTimewheel game{""};
            game.loadMastery();
            EXPECT_EQ(game.settings.musicVolume, row.read ? 11 : 70) << row.what;
            EXPECT_EQ(game.masteryOf(0), row.read ? 500 : 0) << row.what;
            game.settings.musicVolume = 33;
            EXPECT_EQ(game.settings.save(), row.used) << row.what;
            game.hero = 1;
            game.addMastery(30);
            game.flushMastery();
            EXPECT_EQ(saveIsWaiting(savePath("mastery.txt")), !row.read) << row.what;
            for (const std::string& path : waitingSaves())
                dropWaitingSave(path);
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(textOf(made.backup / "settings.txt"), "11 22 1 1") << row.what;
        EXPECT_EQ(textOf(made.backup / "mastery.txt"), "500 ") << row.what;
        const char* const settings = !row.used ? "11 22 1 1" : row.read ? "33 22 1 1" : "33 70 0 0";
        EXPECT_EQ(textOf(made.folder / "settings.txt"), settings) << row.what;
        EXPECT_EQ(textOf(made.folder / "mastery.txt").rfind(row.read ? "500 30 " : "500 ", 0), 0u)
            << row.what << ": " << textOf(made.folder / "mastery.txt");
    }
    if (skipped)
        GTEST_SKIP() << "the row of another group: " << strangerNeedsRoot;
}

// The rule for folders and the rule for second names judge "others may write
// in it" alike, in any folder: for every mode and group, a folder the walk
// takes as closed to others (sticky ones aside, whose names others may add
// to) is one where a file's second name is read, and the reverse.
TEST(SaveFolder, TheFolderRuleAndTheSecondNameRuleNeverDisagree)
{
    TempAppData appData;
    const fs::path original = fs::path(appData.path) / "original.txt";
    std::ofstream(original) << "text";
    std::vector<gid_t> groups{::getegid()};
    if (::geteuid() == 0)
        groups.push_back(strangerId);
    for (const gid_t group : groups)
    {
        for (mode_t mode = 0700; mode <= 0777; ++mode)
        {
            // Built by parts: g++ 12 misjudges the chained + here (-Wrestrict).
            std::string name = "f";
            name += std::to_string(mode);
            name += "-";
            name += std::to_string(group);
            const fs::path folder = fs::path(appData.path) / name;
            fs::create_directory(folder);
            fs::create_hard_link(original, folder / "file.txt");
            ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), group), 0);
            ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
            FolderHandle held;
            const bool used = openOwnFolder(folder.string(), {"the folder", "use another"}, false, held).empty();
            std::string text;
            const bool read = used && readOwnFileWholeIn(held.get(), "file.txt", text);
            EXPECT_EQ(read, used) << std::oct << mode << " group " << std::dec << group;
        }
    }
}

// A save folder refused at the start stays refused for the whole run, as the
// game said ("nothing is read from it or saved in this run"), even when the
// player follows the advice mid-run and the folder becomes usable: the game
// read none of the player's files, and writing its defaults there would
// replace them. Settings, slots, the player's name and the mastery at exit
// are neither read nor written; the folder is said once.
TEST(SaveFolder, AFolderRefusedAtTheStartStaysUnusedWhenItIsMadeUsable)
{
    const struct Row
    {
        const char* what;
        bool needsRoot;
        std::function<void(const fs::path& base, const fs::path& folder)> refuse;   // before the start
        std::function<void(const fs::path& base, const fs::path& folder)> repair;   // mid-run
    } rows[] = {
        {"others may write in it, then chmod 755", false,
         [](const fs::path&, const fs::path& folder) { fs::permissions(folder, fs::perms::all); },
         [](const fs::path&, const fs::path& folder) { ASSERT_EQ(::chmod(folder.c_str(), 0755), 0); }},
        {"others may write in the folder on its way, then chmod 755", false,
         [](const fs::path& base, const fs::path&) { fs::permissions(base, fs::perms::all); },
         [](const fs::path& base, const fs::path&) { ASSERT_EQ(::chmod(base.c_str(), 0755), 0); }},
        {"another user's folder, then given back", true,
         [](const fs::path&, const fs::path& folder) { giveToStranger(folder); },
         [](const fs::path&, const fs::path& folder) { ASSERT_EQ(::lchown(folder.c_str(), ::geteuid(), ::getegid()), 0); }},
    };
    bool skipped = false;
    for (const Row& row : rows)
    {
        if (row.needsRoot && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        TempAppData appData;
        takeSaveFailures();
        const fs::path base = fs::path(appData.path) / "home";
        const fs::path folder = base / "ZentTimewheel";
        fs::create_directories(folder);
        const std::map<std::string, std::string> players{
            {"settings.txt", "7 9 0 0"}, {"slot1.txt", "5 0 100 2 0"}, {"mastery.txt", "500 "},
            {"player_name.txt", "Zed"}};
        for (const auto& [name, text] : players)
            std::ofstream(folder / name) << text;
        row.refuse(base, folder);
        const ScopedEnv appDataHere("APPDATA", base.string());

        testing::internal::CaptureStderr();
        {
            ZentTimewheel game{""};
            EXPECT_EQ(game.settings.musicVolume, 70) << row.what;
            row.repair(base, folder);
            game.loadPlayerName();
            game.loadMastery();
            EXPECT_NE(game.playerName, "Zed") << row.what;
            EXPECT_EQ(game.masteryOf(0), 0) << row.what;
            EXPECT_FALSE(game.settings.save()) << row.what;
            EXPECT_FALSE(writeSlot(0, SaveSlot{})) << row.what;
            game.hero = 1;
            game.addMastery(30);
        }
        const std::string told = testing::internal::GetCapturedStderr();
        for (const auto& [name, text] : players)
            EXPECT_EQ(textOf(folder / name), text) << row.what << ": " << name;
        std::set<std::string> names;
        for (const auto& [name, text] : players)
            names.insert(name);
        EXPECT_EQ(namesIn(folder), names) << row.what;
        EXPECT_EQ(timesIn(told, "save folder"), 1u) << row.what << ": " << told;
        for (const std::string& path : waitingSaves())
            dropWaitingSave(path);
    }
    if (skipped)
        GTEST_SKIP() << "the row of another user: " << strangerNeedsRoot;
}

namespace
{

// One entry of a folder's access ACL as the file system keeps it.
struct AclEntry
{
    std::uint16_t tag;
    std::uint16_t allowed;
    std::uint32_t id;
};
constexpr std::uint16_t aclOwner = 0x01, aclUser = 0x02, aclOwningGroup = 0x04, aclGroup = 0x08, aclMask = 0x10,
                        aclOthers = 0x20;
constexpr std::uint32_t noId = 0xffffffff;

// Gives a folder an access ACL, as setfacl does (the entries in the order
// the file system wants); its mode's group bits become the mask. False where
// the file system keeps no ACLs.
bool giveAcl(const fs::path& folder, const std::vector<AclEntry>& entries)
{
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int byte = 0; byte < size; ++byte)
            bytes.push_back(static_cast<char>((value >> (8 * byte)) & 0xff));
    };
    put(2, 4);
    for (const AclEntry& entry : entries)
    {
        put(entry.tag, 2);
        put(entry.allowed, 2);
        put(entry.id, 4);
    }
    return ::setxattr(folder.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0) == 0;
}

} // namespace

// A folder of ours whose mode looks closed to others (0775, the player's own
// group) but whose ACL lets another user or group write in it is one others
// may write in, by every rule: as the save folder it is not used, on the way
// to it the save folder is not used, and a second name in it is not read.
// An ACL that lets others read only, or whose mask takes their writing away,
// changes nothing.
TEST(SaveFolder, AFolderWhoseAclLetsAnotherUserWriteCountsAsOpenToOthers)
{
    const uid_t self = ::geteuid();
    const gid_t ownGroup = ::getegid();
    const struct Row
    {
        const char* what;
        std::vector<AclEntry> acl;
        bool othersWrite;
    } rows[] = {
        {"user:nobody:rwx",
         {{aclOwner, 7, noId}, {aclUser, 7, strangerId}, {aclOwningGroup, 5, noId}, {aclMask, 7, noId},
          {aclOthers, 5, noId}},
         true},
        {"group:nogroup:rwx",
         {{aclOwner, 7, noId}, {aclOwningGroup, 5, noId}, {aclGroup, 7, strangerId}, {aclMask, 7, noId},
          {aclOthers, 5, noId}},
         true},
        {"user:nobody:r-x, our own group rwx",
         {{aclOwner, 7, noId}, {aclUser, 5, strangerId}, {aclOwningGroup, 7, noId}, {aclMask, 7, noId},
          {aclOthers, 5, noId}},
         false},
        {"user:nobody:rwx, mask r-x",
         {{aclOwner, 7, noId}, {aclUser, 7, strangerId}, {aclOwningGroup, 5, noId}, {aclMask, 5, noId},
          {aclOthers, 5, noId}},
         false},
        {"our own user and group named, rwx",
         {{aclOwner, 7, noId}, {aclUser, 7, self}, {aclOwningGroup, 5, noId}, {aclGroup, 7, ownGroup},
          {aclMask, 7, noId}, {aclOthers, 5, noId}},
         false},
    };
    for (const Row& row : rows)
    {
        for (const bool onTheWay : {false, true})
        {
            TempAppData appData;
            takeSaveFailures();
            const fs::path base = fs::path(appData.path) / "home";
            const fs::path folder = base / "ZentTimewheel";
            fs::create_directories(folder);
            std::ofstream(fs::path(appData.path) / "original.txt") << "text";
            fs::create_hard_link(fs::path(appData.path) / "original.txt", folder / "second.txt");
            if (!giveAcl(onTheWay ? base : folder, row.acl))
                GTEST_SKIP() << "the file system of the test folders keeps no ACLs: " << std::strerror(errno);
            const ScopedEnv appDataHere("APPDATA", base.string());
            testing::internal::CaptureStderr();
            {
                ZentTimewheel game{""};
                game.settings.musicVolume = 33;
                EXPECT_EQ(game.settings.save(), !row.othersWrite) << row.what << (onTheWay ? ", on the way" : "");
                for (const std::string& path : waitingSaves())
                    dropWaitingSave(path);
            }
            testing::internal::GetCapturedStderr();
            if (onTheWay)
                continue;
            const FolderHandle held(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            std::string text;
            EXPECT_EQ(readOwnFileWholeIn(held.get(), "second.txt", text), !row.othersWrite) << row.what;
        }
    }
}
