// The save folder under faults: a scenario run with no per-user folder, two
// writers at once, odd files where save files should be, and saves that fail
// on a full or read-only folder.
#include "core/files.hpp"
#include "core/save.hpp"
#include "play/mastery.hpp"
#include "mp/text_entry.hpp"
#include "draw_log_fixture.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary names one write of `path` creates, found by watching its
// folder while it writes.
std::vector<std::string> temporariesOfOneWrite(const std::string& path, const std::string& text)
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        return {};
    if (::inotify_add_watch(watch, std::filesystem::path(path).parent_path().c_str(), IN_CREATE) < 0)
    {
        ::close(watch);
        return {};
    }
    EXPECT_TRUE(writeFileWhole(path, text));
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(watch, buffer, sizeof buffer)) > 0)
    {
        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                names.emplace_back(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    return names;
}

} // namespace

// With no APPDATA, XDG_DATA_HOME or HOME a normal run keeps its files in the
// working folder; a test run there must not read or write them.
TEST(SaveFolder, ScenarioRunWithNoBaseFolderLeavesTheWorkingFolderAlone)
{
    TempAppData player;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(player.path);
    {
        std::ofstream(player.path + "/settings.txt") << "11 22 0 0";
        std::ofstream(player.path + "/slot1.txt") << "5 0 100 2 0";
        const ScopedEnv noAppData("APPDATA", std::nullopt);
        const ScopedEnv noXdg("XDG_DATA_HOME", std::nullopt);
        const ScopedEnv noHome("HOME", std::nullopt);
        const ScopedEnv scenario("ZENTTW_TEST", "actsave");
        testing::internal::CaptureStderr();
        ZentTimewheel game{"actsave"};
        const std::string folder = saveDir();
        const std::string told = testing::internal::GetCapturedStderr();

        EXPECT_EQ(game.settings.musicVolume, 70);
        EXPECT_FALSE(game.saves[0].exists);
        game.settings.debug = true;
        EXPECT_TRUE(game.settings.save());
        game.currentSave = 0;
        game.saves[0] = SaveSlot{};
        EXPECT_TRUE(game.writeProgress());
        game.saveMastery();

        const bool apart = std::filesystem::canonical(folder) != std::filesystem::canonical(player.path);
        EXPECT_TRUE(apart) << folder;
        EXPECT_EQ(folder, saveDir());  // one folder for the whole run
        EXPECT_NE(told.find("keeps its files in " + folder.substr(0, folder.size() - 1)), std::string::npos) << told;
        EXPECT_TRUE(std::filesystem::exists(folder + "settings.txt"));
        if (apart)
            std::filesystem::remove_all(folder);
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(fileText(player.path + "/settings.txt"), "11 22 0 0");
    EXPECT_EQ(fileText(player.path + "/slot1.txt"), "5 0 100 2 0");
    EXPECT_EQ(namesIn(player.path), (std::vector<std::string>{"settings.txt", "slot1.txt"}));
}

// Two copies of the game saving the same file over and over: a reader only
// ever sees one of the two whole texts, every write lands, and no temporary
// file is left behind.
TEST(Files, TwoWritersNeverTearAFile)
{
    TempAppData folder;
    const std::string path = folder.path + "/slot1.txt";
    const std::string first(6000, 'a');
    const std::string second(9000, 'b');
    ASSERT_TRUE(writeFileWhole(path, first));

    std::atomic<int> writersDone{0};
    std::atomic<int> failedWrites{0};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 300; ++i)
            failedWrites += writeFileWhole(path, text) ? 0 : 1;
        ++writersDone;
    };
    std::thread one(writer, first);
    std::thread two(writer, second);
    int reads = 0;
    int bad = 0;
    while (writersDone < 2)
    {
        std::string text;
        const bool read = readFileWhole(path, text);
        ++reads;
        bad += (read && (text == first || text == second)) ? 0 : 1;
    }
    one.join();
    two.join();

    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_EQ(failedWrites, 0);
    const std::string last = fileText(path);
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"slot1.txt"});
}

namespace
{

// The other copy's side of a merge on a slow disk: says it has read the file,
// then keeps its write going until told to end or for `slowMergeHold`
// milliseconds, whichever comes first (-1: until told).
int slowMergeReady = -1;
int slowMergeGo = -1;
int slowMergeHold = -1;
MergedText slowMerge(const std::string& onDisk, const std::string& mine)
{
    [[maybe_unused]] const ssize_t told = ::write(slowMergeReady, "r", 1);
    pollfd go{slowMergeGo, POLLIN, 0};
    ::poll(&go, 1, slowMergeHold);
    return mergeMasteryText(onDisk, mine);
}

} // namespace

// Two copies of the game merge their mastery gains into one file at the same
// moment, one of them on a slow disk: the other's save does not wait for it
// but waits in the queue, and the next try merges with what the slow copy
// wrote, so neither gain is lost.
TEST(SaveFolder, TwoCopiesMergingAtOnceBothKeepTheirGains)
{
    const struct
    {
        const char* what;
        int holdMilliseconds;
    } rows[] = {
        {"a write that takes half a second", 500},
        {"a write that hangs", -1},
    };
    for (const auto& row : rows)
    {
        TempAppData folder;
        const std::string path = folder.path + "/mastery.txt";
        int ready[2];
        int go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const pid_t other = ::fork();
        if (other == 0)
        {
            slowMergeReady = ready[1];
            slowMergeGo = go[0];
            slowMergeHold = row.holdMilliseconds;
            MasteryTable gained{};
            gained[1] = 150;
            ::_exit(writeSaveFile(path, writeMasteryText(gained), slowMerge) ? 0 : 1);
        }
        ASSERT_GT(other, 0);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);   // the other copy has read the file

        MasteryTable ours{};
        ours[0] = 100;
        EXPECT_FALSE(writeSaveFile(path, writeMasteryText(ours), mergeMasteryText)) << row.what;
        EXPECT_TRUE(saveIsWaiting(path)) << row.what;
        EXPECT_EQ(::write(go[1], "g", 1), 1);
        int status = -1;
        ::waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << row.what;
        EXPECT_TRUE(writeWaitingSaves().empty()) << row.what;
        takeSaveFailures();

        MasteryTable onDisk{};
        readMasteryText(fileText(path), onDisk);
        EXPECT_EQ(onDisk[0], 100) << row.what;
        EXPECT_EQ(onDisk[1], 150) << row.what;
        for (const int end : {ready[0], ready[1], go[0], go[1]})
            ::close(end);
    }
}

// Files, pipes and a folder at every temporary name that can be worked out
// ahead from the process id and an earlier write's name (a crashed copy
// whose id came round again, or another user planting them in a sticky save
// folder) are in nobody's way and are left as they were.
TEST(Files, StrayFilesAtTheNextTemporaryNamesBlockNothing)
{
    TempAppData folder;
    const std::string path = folder.path + "/settings.txt";
    const std::vector<std::string> created = temporariesOfOneWrite(path, "1 2 0 0");
    const std::string stem = "settings.txt.tmp-" + std::to_string(::getpid()) + "-";
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(created[0].rfind(stem, 0), 0u) << created[0];
    // Every count from 0, and the 400 after the one the write took if it was one.
    const std::string part = created[0].substr(stem.size());
    std::set<std::string> planted;
    for (unsigned long next = 0; next < 400; ++next)
        planted.insert(stem + std::to_string(next));
    if (part.find_first_not_of("0123456789") == std::string::npos)
        for (unsigned long next = std::stoul(part) + 1; next < std::stoul(part) + 401; ++next)
            planted.insert(stem + std::to_string(next));

    const std::string strayFolder = folder.path + "/" + *planted.begin();
    std::filesystem::create_directory(strayFolder);
    std::ofstream(strayFolder + "/inside") << "x";
    std::size_t pipes = 0;
    for (const std::string& name : planted)
    {
        if (folder.path + "/" + name == strayFolder)
            continue;
        if (pipes++ % 3 == 0)
            ASSERT_EQ(::mkfifo((folder.path + "/" + name).c_str(), 0644), 0);
        else
            std::ofstream(folder.path + "/" + name) << "stale";
    }
    ASSERT_TRUE(writeFileWhole(path, "3 4 0 0"));
    ASSERT_TRUE(writeFileWhole(path, "5 6 0 0"));

    EXPECT_EQ(fileText(path), "5 6 0 0");
    EXPECT_EQ(fileText(strayFolder + "/inside"), "x");
    std::size_t kept = 0;
    for (const std::string& name : planted)
        kept += std::filesystem::exists(std::filesystem::symlink_status(folder.path + "/" + name)) ? 1 : 0;
    EXPECT_EQ(kept, planted.size());
    EXPECT_EQ(namesIn(folder.path).size(), planted.size() + 1);
}

// A rewrite keeps the mode the player gave the file; a new file is 0644, less
// what the umask takes away.
TEST(Files, ARewriteKeepsTheModeOfTheFileItReplaces)
{
    TempAppData folder;
    const mode_t umask = ::umask(022);
    ::umask(umask);
    auto modeOf = [](const std::string& path) {
        struct stat info{};
        ::stat(path.c_str(), &info);
        return info.st_mode & 07777;
    };
    const std::string fresh = folder.path + "/fresh.txt";
    ASSERT_TRUE(writeFileWhole(fresh, "new"));
    EXPECT_EQ(modeOf(fresh), 0644u & ~umask);

    for (const mode_t mode : {0600u, 0640u, 0400u, 0666u})
    {
        const std::string path = folder.path + "/kept" + std::to_string(mode) + ".txt";
        ASSERT_TRUE(writeFileWhole(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(writeFileWhole(path, "new"));
        EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
        EXPECT_EQ(fileText(path), "new");
    }
}

// A file of ours with a second name (a backup the player made with cp -al)
// is rewritten with no more than a new file gets and no more than it had:
// a slot the player made private stays private. The backup keeps its text.
TEST(Files, ARewriteOfAFileWithASecondNameGrantsNoMoreThanItHad)
{
    TempAppData folder;
    const mode_t umask = ::umask(022);
    const struct Row
    {
        mode_t had;
        mode_t gets;
    } rows[] = {{0600, 0600}, {0640, 0640}, {0400, 0400}, {0644, 0644}, {0666, 0644}, {0604, 0604}};
    for (const Row& row : rows)
    {
        const std::string path = folder.path + "/slot" + std::to_string(row.had) + ".txt";
        const std::string backup = path + ".backup";
        ASSERT_TRUE(writeFileWhole(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), row.had), 0);
        ASSERT_EQ(::link(path.c_str(), backup.c_str()), 0);
        ASSERT_TRUE(writeFileWhole(path, "new"));
        struct stat info{};
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, row.gets) << std::oct << row.had;
        EXPECT_EQ(fileText(path), "new");
        EXPECT_EQ(fileText(backup), "old");
    }
    ::umask(umask);
}

namespace
{

// A file system that keeps no modes (FAT): every file shows what the mount
// gives it, and a change of mode is refused.
int refuseModeLikeFat(int descriptor, mode_t)
{
    ::fchmod(descriptor, 0644);
    errno = EPERM;
    return -1;
}

int failModeChange(int, mode_t)
{
    errno = EIO;
    return -1;
}

} // namespace

// Where the file system refuses to change modes, saves land whatever the
// umask, new files and rewrites alike: the mount decides every file's mode
// there. A mode change that fails for any other reason fails the write and
// leaves the old file as it was.
TEST(Files, SavesLandOnAFileSystemThatKeepsNoModes)
{
    TempAppData folder;
    const mode_t umask = ::umask(022);
    const struct Row
    {
        const char* what;
        mode_t umask;
        int (*changeMode)(int, mode_t);
        bool lands;
    } rows[] = {
        {"FAT, umask 022", 022, refuseModeLikeFat, true},
        {"FAT, umask 027", 027, refuseModeLikeFat, true},
        {"FAT, umask 077", 077, refuseModeLikeFat, true},
        {"a failing disk, umask 022", 022, failModeChange, false},
    };
    for (const Row& row : rows)
    {
        const std::string fresh = folder.path + "/fresh" + std::to_string(row.umask) + ".txt";
        const std::string rewritten = folder.path + "/slot" + std::to_string(row.umask) + ".txt";
        ASSERT_TRUE(writeFileWhole(rewritten, "old"));
        ASSERT_EQ(::chmod(rewritten.c_str(), 0600), 0);
        ::umask(row.umask);
        files::changeMode = row.changeMode;
        const bool freshLands = writeFileWhole(fresh, "new");
        const bool rewriteLands = writeFileWhole(rewritten, "new");
        files::changeMode = ::fchmod;
        ::umask(022);
        EXPECT_EQ(freshLands, row.lands) << row.what;
        EXPECT_EQ(rewriteLands, row.lands) << row.what;
        EXPECT_EQ(fileText(rewritten), row.lands ? "new" : "old") << row.what;
        EXPECT_EQ(std::filesystem::exists(fresh), row.lands) << row.what;
        EXPECT_EQ(namesIn(folder.path).size(), row.lands ? 2u : 1u) << row.what;
        for (const std::string& name : {fresh, rewritten})
            std::filesystem::remove(name);
    }
    ::umask(umask);
}

// The mode a rewrite keeps is only ever that of our own file under the name
// itself: a link there is not followed to a file whose mode it would take,
// and another user's file (planted where others may add files) gives none,
// or its owner could choose who may rewrite what we wrote.
TEST(Files, ARewriteTakesNoModeThroughALinkNorFromAnotherUsersFile)
{
    TempAppData folder;
    const mode_t umask = ::umask(022);
    ::umask(umask);
    struct stat info{};
    const std::string elsewhere = folder.path + "/elsewhere.txt";
    ASSERT_TRUE(writeFileWhole(elsewhere, "theirs"));
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0666), 0);
    const std::string linked = folder.path + "/linked.txt";
    ASSERT_EQ(::symlink(elsewhere.c_str(), linked.c_str()), 0);
    ASSERT_TRUE(writeFileWhole(linked, "ours"));
    ASSERT_EQ(::lstat(linked.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0644u & ~umask);
    EXPECT_EQ(fileText(elsewhere), "theirs");

    // A second name of a file of ours others may write (one another user may
    // have given it where the system lets them): the rewrite replaces the name
    // alone and takes none of that mode.
    const std::string second = folder.path + "/second.txt";
    ASSERT_EQ(::link(elsewhere.c_str(), second.c_str()), 0);
    ASSERT_TRUE(writeFileWhole(second, "ours"));
    ASSERT_EQ(::lstat(second.c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(info.st_mode & 07777, 0644u & ~umask);
    EXPECT_EQ(fileText(elsewhere), "theirs");

    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user (the CI runs as root)";
    const std::string planted = folder.path + "/planted.txt";
    ASSERT_TRUE(writeFileWhole(planted, "theirs"));
    ASSERT_EQ(::chmod(planted.c_str(), 0666), 0);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(writeFileWhole(planted, "ours"));
    ASSERT_EQ(::lstat(planted.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 07777, 0644u & ~umask);
}

TEST(Files, ReadsOnlyRegularFilesUpToTheCap)
{
    TempAppData folder;
    const std::string base = folder.path + "/";
    ASSERT_EQ(::mkfifo((base + "pipe").c_str(), 0644), 0);
    std::filesystem::create_directory(base + "folder");
    std::ofstream(base + "atCap", std::ios::binary) << std::string(maxReadBytes, '7');
    std::ofstream(base + "pastCap", std::ios::binary) << std::string(maxReadBytes + 1, '7');
    std::filesystem::create_symlink(base + "pipe", base + "linkToPipe");
    std::filesystem::create_symlink(base + "atCap", base + "linkToFile");
    struct Row
    {
        const char* name;
        bool readable;
    };
    const Row rows[] = {{"pipe", false},   {"folder", false},    {"atCap", true},     {"pastCap", false},
                        {"missing", false}, {"linkToPipe", false}, {"linkToFile", true}};
    for (const Row& row : rows)
    {
        std::string text = "untouched";
        EXPECT_EQ(readFileWhole(base + row.name, text), row.readable) << row.name;
        EXPECT_EQ(text.size(), row.readable ? maxReadBytes : 9u) << row.name;
    }
    std::string device;
    EXPECT_FALSE(readFileWhole("/dev/zero", device));
}

// Pipes under every name the game reads at start-up and on the hero and
// Multiplayer screens: all of it finishes at once with the defaults. A read
// that waits for a writer is let go by opening the pipe for writing, so a
// failure ends the test instead of hanging it.
TEST(SaveFolder, PipesInTheSaveFolderNeverHangStartUp)
{
    TempAppData appData;
    const std::string folder = saveDir();
    std::vector<std::string> pipes;
    for (const char* name : {"settings.txt", "controls.txt", "slot1.txt", "slot2.txt", "slot3.txt", "relics1.txt",
                             "relics2.txt", "relics3.txt", "mastery.txt", "player_name.txt", "relays.txt"})
    {
        pipes.push_back(folder + name);
        ASSERT_EQ(::mkfifo(pipes.back().c_str(), 0644), 0) << name;
    }
    auto start = std::async(std::launch::async, [] {
        ZentTimewheel game{""};
        game.loadMastery();
        game.loadPlayerName();
        std::int64_t relics = 0;
        for (int slot = 0; slot < slotCount; ++slot)
            relics |= loadRelicMask(slot);
        return game.settings.musicVolume == 70 && !game.saves[0].exists && relics == 0 &&
               game.masteryOf(0) == 0 && game.playerName.rfind("Player", 0) == 0;
    });
    bool hung = false;
    while (start.wait_for(std::chrono::seconds(hung ? 1 : 10)) != std::future_status::ready)
    {
        hung = true;
        for (const std::string& pipe : pipes)
        {
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    }
    EXPECT_FALSE(hung) << "start-up waited on a pipe";
    EXPECT_TRUE(start.get());
}

namespace
{

// A process id that no process here has: a copy of the game in another
// process namespace (another container on the same folder) may have it.
std::string idOfNoProcessHere()
{
    for (pid_t id = 4190000; id > 1000; --id)
    {
        if (::kill(id, 0) != 0 && errno == ESRCH)
            return std::to_string(id);
    }
    return "4190000";
}

} // namespace

// A copy of the game that died in the middle of a write leaves its temporary
// file behind; the next start clears it once it has lain there for minutes.
// A fresh temporary may be a write in progress, and its process id tells
// nothing (a copy in another namespace); the player's own files stay however
// much their names look like ours, since with no per-user folder the save
// folder is the program's own and a player may keep anything in it.
TEST(SaveFolder, StartUpClearsOnlyOldTemporariesOfTheGamesOwnFiles)
{
    TempAppData appData;
    const std::string folder = saveDir();
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::string elsewhere = idOfNoProcessHere();
    struct Row
    {
        std::string name;
        bool old;
        bool kept;
    };
    const Row rows[] = {
        {"slot1.txt.tmp-" + dead + "-0", true, false},
        {"mastery.txt.tmp-" + dead + "-417", true, false},
        {"test_mastery.txt.tmp-" + elsewhere + "-3", true, false},
        {"player_name.txt.tmp-4000-1", true, false},
        {"relics3.txt.tmp-" + parent + "-0", true, false},    // whoever has that id now is not writing it
        {"controls.txt.tmp-" + self + "-9", true, false},
        {"slot3.txt.tmp-" + dead + "-0123456789abcdef", true, false},
        {"relics1.txt.tmp-" + elsewhere + "-9f00000000000000", true, false},
        // Writes in progress.
        {"settings.txt.tmp-" + elsewhere + "-2", false, true},  // a copy in another namespace
        {"slot2.txt.tmp-" + dead + "-0", false, true},
        {"settings.txt.tmp-" + self + "-3", false, true},
        {"settings.txt.tmp-" + self + "-fedcba9876543210", false, true},
        // The player's files.
        {"budget.tmp-2024-12", true, true},
        {"letter.txt.tmp-4000-1", true, true},
        {"notes.tmp-3999001-1", true, true},
        {"holiday photos.tmp-2024-12", true, true},
        {"myslot1.txt.tmp-4000-1", true, true},
        {"slot1.txt.old.tmp-4000-1", true, true},
        {"slot4.txt.tmp-4000-1", true, true},
        {"Settings.txt.tmp-4000-1", true, true},
        {"settings.txt", true, true},
        // Not a name our writes make.
        {"settings.txt.tmp", true, true},
        {"settings.txt.tmp-" + dead + "-", true, true},
        {"settings.txt.tmp-" + dead + "-2x", true, true},
        {"settings.txt.tmp--" + dead + "-2", true, true},
        {"settings.txt.tmp-0" + dead + "-2", true, true},
        {"settings.txt.tmp-" + dead, true, true},
        {".tmp-" + dead + "-1", true, true},
        {"settings.txt.tmp-" + dead + "-0123456789abcde", true, true},
        {"settings.txt.tmp-" + dead + "-0123456789abcdef0", true, true},
        {"settings.txt.tmp-" + dead + "-0123456789ABCDEF", true, true},
        {"settings.txt.tmp-" + dead + "-0123456789abcdeg", true, true},
    };
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(30);
    for (const Row& row : rows)
    {
        std::ofstream(folder + row.name) << "stale";
        if (row.old)
            std::filesystem::last_write_time(folder + row.name, longAgo);
    }
    const std::string strayFolder = folder + "relics1.txt.tmp-" + dead + "-5";
    std::filesystem::create_directory(strayFolder);
    std::filesystem::last_write_time(strayFolder, longAgo);
    const std::string link = folder + "relics2.txt.tmp-" + dead + "-6";
    std::filesystem::create_symlink(folder + "settings.txt.tmp", link);

    ZentTimewheel game{""};

    for (const Row& row : rows)
        EXPECT_EQ(std::filesystem::exists(folder + row.name), row.kept) << row.name;
    EXPECT_TRUE(std::filesystem::is_directory(strayFolder));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// ---- failed saves ----

// A save that fails: the notice shows in that frame, once, and goes after
// its five seconds even while the saves keep failing; the old file stays
// whole; the run log says which file.
class SaveFailureTest : public DrawLogTest
{
protected:
    bool limitWrites = false;   // the size limit breaks each save; else the folder itself does

    // Failures of earlier tests in this process are not this test's.
    SaveFailureTest()
    {
        takeSaveFailures();
        game.log.open(appData.path + "/log.txt");
    }

    std::string settingsPath() const { return saveDir() + "settings.txt"; }

    bool noticeShown()
    {
        drawn.clear();
        game.drawSaveNotice();
        const DrawnItem* notice = textStartingWith("Could not save");
        return notice != nullptr && notice->text.ends_with(" - will try again");
    }

    template <typename Save>
    bool brokenSave(Save save)
    {
        if (!limitWrites)
            return save();
        FileSizeLimit full(4);
        return save();
    }
    bool saveSettings()
    {
        return brokenSave([this] { return game.settings.save(); });
    }

    std::string logText()
    {
        return fileText(appData.path + "/log.txt");
    }

    void expectToldOnceAndOldFileWhole(const std::string& oldText)
    {
        const std::string folder = saveDir();
        const std::vector<std::string> namesBefore = namesIn(folder);
        EXPECT_FALSE(noticeShown());
        game.settings.musicVolume = 10;
        EXPECT_FALSE(saveSettings());
        game.update(1.0f / 60.0f);
        EXPECT_TRUE(noticeShown());

        // The same save failing every frame does not keep the notice up.
        for (int frame = 0; frame < 5 * 60; ++frame)
        {
            EXPECT_FALSE(saveSettings());
            game.update(1.0f / 60.0f);
        }
        EXPECT_FALSE(noticeShown());
        EXPECT_EQ(fileText(settingsPath()), oldText);
        EXPECT_EQ(namesIn(folder), namesBefore);
        EXPECT_TRUE(saveIsWaiting(settingsPath()));
        EXPECT_EQ(logText(), "  save failed: settings.txt\n");
    }
};

// ...and the next save point, once there is room again, writes it.
TEST_F(SaveFailureTest, AFailedSaveIsToldOnceKeepsTheOldFileAndIsTriedAgain)
{
    limitWrites = true;
    ASSERT_TRUE(writeFileWhole(settingsPath(), "33 0 1 1"));
    expectToldOnceAndOldFileWhole("33 0 1 1");

    game.currentSave = 1;
    EXPECT_TRUE(game.writeProgress());
    EXPECT_EQ(fileText(settingsPath()), "10 70 0 0");
    EXPECT_TRUE(loadSlot(1).exists);
    EXPECT_FALSE(saveIsWaiting(settingsPath()));

    // A file that fails again after it saved is told again.
    EXPECT_FALSE(brokenSave([this] { return game.writeProgress(); }));
    game.update(1.0f / 60.0f);
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(logText(), "  save failed: settings.txt\n  save failed: slot2.txt\n");
}

// "Progress saved" after a guardian only when the slot was written.
TEST_F(SaveFailureTest, AFailedSlotSaveSaysNothingIsSaved)
{
    limitWrites = true;
    game.currentSave = 0;
    brokenSave([this] {
        game.saveGuardianWin();
        return true;
    });
    game.update(1.0f / 60.0f);
    EXPECT_EQ(game.hudTimers.savedNoteTime, 0.0f);
    EXPECT_TRUE(noticeShown());
}

// An erased slot is not brought back by its waiting write.
TEST_F(SaveFailureTest, ErasingASlotDropsItsWaitingWrite)
{
    limitWrites = true;
    game.currentSave = 2;
    EXPECT_FALSE(brokenSave([this] { return game.writeProgress(); }));
    eraseSlotFiles(2);
    EXPECT_TRUE(game.settings.save());
    EXPECT_FALSE(std::filesystem::exists(slotPath(2)));
    EXPECT_FALSE(saveIsWaiting(slotPath(2)));
}

// A save that fails again once its notice has gone shows the notice again: a
// try that fails soon after is told a few seconds on, and saves that fail
// every frame bring it back now and then, never to stay.
TEST_F(SaveFailureTest, ASaveThatFailsAgainIsToldAgain)
{
    limitWrites = true;
    const float frame = 1.0f / 60.0f;
    auto wait = [&](float seconds) {
        for (float waited = 0.0f; waited < seconds; waited += frame)
            game.update(frame);
    };
    EXPECT_FALSE(saveSettings());
    game.update(frame);
    EXPECT_TRUE(noticeShown());
    wait(6.0f);
    EXPECT_FALSE(noticeShown());

    // Tried again a second after the notice went: told soon after.
    EXPECT_FALSE(saveSettings());
    game.update(frame);
    wait(3.0f);
    EXPECT_TRUE(noticeShown());
    EXPECT_EQ(logText(), "  save failed: settings.txt\n  save failed: settings.txt\n");
    wait(20.0f);

    // Failing every frame for a minute.
    int comings = 0;
    int framesShown = 0;
    bool shownBefore = false;
    for (int i = 0; i < 60 * 60; ++i)
    {
        EXPECT_FALSE(saveSettings());
        game.update(frame);
        const bool shown = noticeShown();
        comings += (shown && !shownBefore) ? 1 : 0;
        framesShown += shown ? 1 : 0;
        shownBefore = shown;
    }
    EXPECT_GE(comings, 4);
    EXPECT_LE(comings, 12);
    EXPECT_LT(framesShown, 50 * 60) << "the notice stays up";
}

// The first failure of a file says only that the game will try again; when
// the same file keeps failing, the notice names it.
TEST_F(SaveFailureTest, AFileThatKeepsFailingIsNamed)
{
    limitWrites = true;
    const float frame = 1.0f / 60.0f;
    EXPECT_FALSE(saveSettings());
    game.update(frame);
    drawn.clear();
    game.drawSaveNotice();
    EXPECT_NE(textEqualTo("Could not save - will try again"), nullptr);
    for (float waited = 0.0f; waited < 10.0f; waited += frame)
        game.update(frame);

    EXPECT_FALSE(saveSettings());
    game.update(frame);
    drawn.clear();
    game.drawSaveNotice();
    EXPECT_NE(textEqualTo("Could not save settings.txt - will try again"), nullptr);
}

// Quitting tries the saves that still wait once more; one that fails even
// then (a folder now stands where the file goes) is told on the error output
// and in the run log.
TEST_F(SaveFailureTest, QuittingTriesTheWaitingSavesOnceMore)
{
    for (const bool failsAtQuit : {false, true})
    {
        std::filesystem::remove_all(slotPath(0));
        const std::string logPath = appData.path + "/quit.txt";
        testing::internal::CaptureStderr();
        {
            ZentTimewheel quitting{"unit"};
            quitting.log.open(logPath);
            quitting.currentSave = 0;
            {
                FileSizeLimit full(4);
                EXPECT_FALSE(quitting.writeProgress());
            }
            if (failsAtQuit)
                std::filesystem::create_directories(slotPath(0) + "/in-the-way");
        }
        const std::string told = testing::internal::GetCapturedStderr();
        const std::string logged = fileText(logPath);
        EXPECT_EQ(std::filesystem::is_regular_file(slotPath(0)), !failsAtQuit);
        EXPECT_EQ(told.find(slotPath(0)) != std::string::npos, failsAtQuit) << told;
        EXPECT_EQ(logged.find("not saved at exit: slot1.txt") != std::string::npos, failsAtQuit) << logged;
        EXPECT_NE(logged.find("save failed: slot1.txt"), std::string::npos) << logged;
    }
    std::filesystem::remove_all(slotPath(0));
    writeWaitingSaves();
}

// A scenario run whose saves are lost at its end fails, as one whose shot is
// lost does: main exits with 1. The saves are closed once, so the game
// object's end does not try and tell them again. A player's game ends as it
// always has.
TEST_F(SaveFailureTest, ARunWhoseSavesAreLostAtItsEndFails)
{
    const struct
    {
        const char* scenario;
        bool lost;
        bool runSucceeds;
    } rows[] = {
        {"unit", false, true},
        {"unit", true, false},
        {"", true, true},
    };
    auto count = [](const std::string& text, const std::string& part) {
        int found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    };
    for (const auto& row : rows)
    {
        const std::string what = std::string("\"") + row.scenario + "\", lost " + std::to_string(row.lost);
        std::filesystem::remove_all(slotPath(0));
        const std::string logPath = appData.path + "/end.txt";
        std::filesystem::remove(logPath);
        testing::internal::CaptureStderr();
        {
            ZentTimewheel ending{row.scenario};
            ending.log.open(logPath);
            ending.currentSave = 0;
            {
                FileSizeLimit full(4);
                EXPECT_FALSE(ending.writeProgress());
            }
            if (row.lost)
                std::filesystem::create_directories(slotPath(0) + "/in-the-way");
            EXPECT_EQ(ending.finishRun(), row.runSucceeds) << what;
        }
        const std::string told = testing::internal::GetCapturedStderr();
        const bool logged = row.lost && row.scenario[0] != '\0';
        EXPECT_EQ(count(told, "could not save " + slotPath(0)), row.lost ? 1 : 0) << what << told;
        EXPECT_EQ(count(fileText(logPath), "not saved at exit: slot1.txt"), logged ? 1 : 0) << what;
    }
    std::filesystem::remove_all(slotPath(0));
    writeWaitingSaves();
}

// The player's name and the invite code handed to a second copy of the game
// are saved like every other file: a write that fails is told and written at
// the next save.
TEST_F(SaveFailureTest, NameAndInviteCodeFilesRetryLikeEverySave)
{
    limitWrites = true;
    const std::string codePath = appData.path + "/mpcode.txt";
    ASSERT_TRUE(game.openCodeFolder(codePath));
    struct Row
    {
        std::string path;
        std::function<void()> save;
        std::string text;
    };
    const Row rows[] = {
        {saveDir() + "player_name.txt",
         [this] {
             game.scenarioMode = false;
             game.editField = mp::fieldName;
             game.playerName = "Zed Kay";
             game.savePlayerName();
             game.scenarioMode = true;
         },
         "Zed Kay"},
        {codePath,
         [this, codePath] {
             game.mpSession.code = "ZENT-ABC-DEFG";
             game.scenario.codeWritten = false;
             game.waitForLobby(codePath);
         },
         "ZENT-ABC-DEFG"},
    };
    for (const Row& row : rows)
    {
        brokenSave([&row] {
            row.save();
            return true;
        });
        game.update(1.0f / 60.0f);
        EXPECT_TRUE(saveIsWaiting(row.path)) << row.path;
        EXPECT_TRUE(noticeShown()) << row.path;
        EXPECT_TRUE(game.settings.save());
        EXPECT_EQ(fileText(row.path), row.text);
        game.saveNoticeTime = 0.0f;
    }
}

// A real full folder and a real read-only one: a tiny tmpfs in a mount
// namespace of its own. The test runs itself again inside the namespace, and
// that copy (told the folder by ZENT_FAULT_FOLDER) makes the checks.
class FaultFolderTest : public SaveFailureTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(FaultFolderTest, ShowsTheNoticeAndKeepsTheOldFile)
{
    if (const char* inside = std::getenv("ZENT_FAULT_FOLDER"))
    {
        const ScopedEnv env("APPDATA", std::string(inside));
        expectToldOnceAndOldFileWhole("33 0 1 1");
        return;
    }

    const std::string unshare = ::geteuid() == 0 ? "unshare -m" : "unshare -rm";
    if (std::system((unshare + " true 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no mount namespace on this machine";
    const std::string mode = GetParam();
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string folder = appData.path + "/mount";
    std::filesystem::create_directory(folder);
    const std::string fault = mode == "full" ? "dd if=/dev/zero of=\"$d/filler\" bs=4096 2>/dev/null || true; "
                                             : "mount -o remount,ro \"$d\"; ";
    const std::string script =
        "set -e; d='" + folder + "'; mount -t tmpfs -o size=64k tmpfs \"$d\"; mkdir \"$d/ZentTimewheel\"; "
        "printf '33 0 1 1' > \"$d/ZentTimewheel/settings.txt\"; " + fault +
        "ZENT_FAULT_FOLDER=\"$d\" exec '" + self + "' --gtest_filter='" + info.test_suite_name() + "." + info.name() + "'";
    const ScopedEnv env("ZENT_FAULT_SCRIPT", script);
    const int status = std::system((unshare + " sh -c \"$ZENT_FAULT_SCRIPT\"").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run inside the namespace failed";
}

INSTANTIATE_TEST_SUITE_P(FullAndReadOnly, FaultFolderTest, ::testing::Values("full", "readonly"));
