// The save folder's lock under another copy of the game: a frame never waits
// for it, the last try at exit waits as long as a write can take, and a lock
// file that cannot be used never stops a mastery save.
#include "core/files.hpp"
#include "core/game.hpp"
#include "core/save.hpp"
#include "play/mastery.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <poll.h>
#include <sys/file.h>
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

MasteryTable masteryOnDisk(const std::string& path)
{
    MasteryTable xp{};
    readMasteryText(fileText(path), xp);
    return xp;
}

// Another copy of the game in a process of its own, taking its steps one at
// a time: after each it says so and waits to be told to go on. Closing the
// pipe (the object's end) lets it run to its end.
class OtherCopy
{
public:
    explicit OtherCopy(std::vector<std::function<void()>> steps)
    {
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        process = ::fork();
        // Each side keeps only its own ends, so closing one is seen at the other.
        if (process != 0)
        {
            ::close(go[0]);
            ::close(ready[1]);
            go[0] = ready[1] = -1;
            return;
        }
        ::close(go[1]);
        ::close(ready[0]);
        for (const std::function<void()>& step : steps)
        {
            step();
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
            char byte = 0;
            [[maybe_unused]] const ssize_t got = ::read(go[0], &byte, 1);
        }
        ::_exit(0);
    }
    ~OtherCopy()
    {
        ::close(go[1]);
        if (process > 0)
            ::waitpid(process, nullptr, 0);
        ::close(ready[0]);
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Waits until the other copy has taken its step; false when it never will.
    bool stepTaken() const
    {
        char byte = 0;
        return process > 0 && ::read(ready[0], &byte, 1) == 1;
    }
    void goOn() const { [[maybe_unused]] const ssize_t told = ::write(go[1], "g", 1); }

private:
    int ready[2] = {-1, -1};
    int go[2] = {-1, -1};
    pid_t process = -1;
};

// Takes the save lock as another copy of the game does, making the lock
// file private when it is missing.
int takeLockAsACopyDoes(const std::string& lockPath)
{
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ::flock(lock, LOCK_EX);
    return lock;
}

// Another user of the machine ("nobody") in a process of its own: it opens
// the lock file for reading, all flock needs, and takes the lock when it can,
// holding it until the object goes. Changing user needs root.
class Stranger
{
public:
    explicit Stranger(const std::string& lockPath)
    {
        if (::pipe(told) != 0 || ::pipe(hold) != 0)
            return;
        process = ::fork();
        if (process == 0)
        {
            ::close(told[0]);
            ::close(hold[1]);
            char result = 'u';   // could not become the other user
            if (::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
                ::setresuid(65534, 65534, 65534) == 0)
            {
                const int lock = ::open(lockPath.c_str(), O_RDONLY | O_NONBLOCK);
                result = lock < 0 ? 'o' : (::flock(lock, LOCK_EX | LOCK_NB) == 0 ? 'h' : 'b');
            }
            [[maybe_unused]] const ssize_t sent = ::write(told[1], &result, 1);
            char byte = 0;
            [[maybe_unused]] const ssize_t got = ::read(hold[0], &byte, 1);
            ::_exit(0);
        }
        ::close(told[1]);
        ::close(hold[0]);
        if (process < 0 || ::read(told[0], &outcome, 1) != 1)
            outcome = 'u';
    }
    ~Stranger()
    {
        ::close(hold[1]);
        if (process > 0)
            ::waitpid(process, nullptr, 0);
        ::close(told[0]);
    }
    Stranger(const Stranger&) = delete;
    Stranger& operator=(const Stranger&) = delete;

    bool becameStranger() const { return outcome != 'u'; }
    bool opened() const { return outcome == 'h' || outcome == 'b'; }
    bool holds() const { return outcome == 'h'; }

private:
    int told[2] = {-1, -1};
    int hold[2] = {-1, -1};
    pid_t process = -1;
    char outcome = 'u';
};

MasteryTable gainOf(int hero, int xp)
{
    MasteryTable table{};
    table[static_cast<std::size_t>(hero)] = xp;
    return table;
}

} // namespace

// Another copy holds the lock while a frame writes a mastery gain: the frame
// does not pause for it, nothing is told, and the gain waits in the queue.
// The other copy then merges a gain of its own and lets go; the next frame
// lands ours, merged with it.
TEST(SaveLock, AFrameNeverWaitsForAnotherCopysLock)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    takeSaveFailures();
    const std::string path = masteryPath(true);
    const std::string lockPath = saveDir() + "save.lock";
    int lock = -1;
    OtherCopy other({[&] {
                         lock = takeLockAsACopyDoes(lockPath);
                     },
                     [&] {
                         writeFileWhole(path, mergeMasteryText(fileText(path), writeMasteryText(gainOf(4, 77))).text);
                         ::close(lock);
                     }});
    ASSERT_TRUE(other.stepTaken());

    game.loadMastery();
    game.hero = 2;
    game.addMastery(40);
    const unsigned long pausesBefore = fileLockPauses();
    game.update(1.0f / 60.0f);
    EXPECT_EQ(fileLockPauses(), pausesBefore) << "the frame waited for the lock";
    EXPECT_TRUE(saveIsWaiting(path));
    EXPECT_TRUE(saveFailures().empty());
    EXPECT_EQ(game.saveNoticeTime, 0.0f);

    other.goOn();
    ASSERT_TRUE(other.stepTaken());
    game.update(1.0f / 60.0f);
    EXPECT_EQ(fileLockPauses(), pausesBefore);
    EXPECT_FALSE(saveIsWaiting(path));
    const MasteryTable onDisk = masteryOnDisk(path);
    EXPECT_EQ(onDisk[2], 40);
    EXPECT_EQ(onDisk[4], 77);
}

// Quit while another copy holds the lock: the question comes up at once with
// the save waiting, the frames go on, and the save lands (and the game quits)
// in the first frame after the other copy lets go. Nothing waits for the lock.
TEST(SaveLock, QuitNeverWaitsForAnotherCopysLock)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    const std::string path = masteryPath(true);
    const std::string lockPath = saveDir() + "save.lock";
    int lock = -1;
    OtherCopy other({[&] { lock = takeLockAsACopyDoes(lockPath); }, [&] { ::close(lock); }});
    ASSERT_TRUE(other.stepTaken());

    game.loadMastery();
    game.hero = 3;
    game.addMastery(25);
    const unsigned long pausesBefore = fileLockPauses();
    game.requestQuit();
    EXPECT_EQ(fileLockPauses(), pausesBefore) << "Quit waited for the lock";
    ASSERT_TRUE(game.quitDialog.open);
    EXPECT_TRUE(game.running);
    ASSERT_EQ(game.quitDialog.files.size(), 1u);
    EXPECT_TRUE(game.quitDialog.files[0].problem.retryHelps);
    for (int frame = 0; frame < 3; ++frame)
        game.update(1.0f / 60.0f);
    EXPECT_TRUE(game.running);
    EXPECT_TRUE(saveIsWaiting(path));

    other.goOn();
    ASSERT_TRUE(other.stepTaken());
    game.update(1.0f / 60.0f);
    EXPECT_EQ(fileLockPauses(), pausesBefore);
    EXPECT_FALSE(game.running);
    EXPECT_FALSE(saveIsWaiting(path));
    EXPECT_EQ(masteryOnDisk(path)[3], 25);
}

// At exit another copy is in the middle of a slow merge (a disk that takes
// seconds over each of a write's two flushes): the last try waits for it and
// merges with what it wrote, so both gains land.
TEST(SaveLock, TheLastTryAtExitWaitsForASlowWrite)
{
    TempAppData appData;
    const std::string path = masteryPath(true);
    const std::string lockPath = saveDir() + "save.lock";
    int lock = -1;
    OtherCopy other({[&] {
                         lock = takeLockAsACopyDoes(lockPath);
                     },
                     [&] {
                         const std::string merged = mergeMasteryText(fileText(path), writeMasteryText(gainOf(3, 90))).text;
                         std::this_thread::sleep_for(std::chrono::seconds(5));
                         writeFileWhole(path, merged);
                         ::close(lock);
                     }});
    ASSERT_TRUE(other.stepTaken());

    testing::internal::CaptureStderr();
    bool closed = false;
    {
        ZentTimewheel game{"unit"};
        game.loadMastery();
        game.hero = 1;
        game.addMastery(25);
        other.goOn();
        closed = game.closeSaves();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(closed) << told;
    const MasteryTable onDisk = masteryOnDisk(path);
    EXPECT_EQ(onDisk[1], 25);
    EXPECT_EQ(onDisk[3], 90);
    writeWaitingSaves();
}

// Whatever stands at save.lock that is not a plain file of ours is named once
// on the error output, left as it is, and mastery is written without the
// lock. Another user's file needs root to be made; without root that row is
// skipped.
TEST(SaveLock, AnUnusableLockFileIsNamedAndMasteryStillSaves)
{
    const struct Row
    {
        const char* what;
        std::function<void(const std::string& lock, const std::string& aside)> make;
        bool needsRoot;
    } rows[] = {
        {"a link to a file of ours",
         [](const std::string& lock, const std::string& aside) {
             std::ofstream(aside) << "mine";
             std::filesystem::create_symlink(aside, lock);
         },
         false},
        {"a link to nowhere",
         [](const std::string& lock, const std::string& aside) { std::filesystem::create_symlink(aside, lock); },
         false},
        {"a pipe", [](const std::string& lock, const std::string&) { ::mkfifo(lock.c_str(), 0644); }, false},
        {"a folder",
         [](const std::string& lock, const std::string&) {
             std::filesystem::create_directory(lock);
             std::ofstream(lock + "/inside") << "x";
         },
         false},
        {"another user's file",
         [](const std::string& lock, const std::string&) {
             std::ofstream(lock) << "theirs";
             [[maybe_unused]] const int changed = ::chown(lock.c_str(), 65534, 65534);
         },
         true},
    };
    for (const Row& row : rows)
    {
        if (row.needsRoot && ::geteuid() != 0)
        {
            std::cout << "[  SKIPPED ] " << row.what << ": needs root\n";
            continue;
        }
        TempAppData appData;
        takeSaveFailures();
        const std::string lock = saveDir() + "save.lock";
        const std::string aside = appData.path + "/aside.txt";
        row.make(lock, aside);
        struct stat before{};
        ASSERT_EQ(::lstat(lock.c_str(), &before), 0) << row.what;
        const std::string path = masteryPath(true);

        testing::internal::CaptureStderr();
        const bool first = writeSaveFile(path, writeMasteryText(gainOf(0, 10)), mergeMasteryText);
        const bool second = writeSaveFile(path, writeMasteryText(gainOf(5, 20)), mergeMasteryText);
        const std::string told = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(first && second) << row.what;
        EXPECT_FALSE(saveIsWaiting(path)) << row.what;
        const MasteryTable onDisk = masteryOnDisk(path);
        EXPECT_EQ(onDisk[0], 10) << row.what;
        EXPECT_EQ(onDisk[5], 20) << row.what;
        const std::size_t named = told.find(lock);
        EXPECT_NE(named, std::string::npos) << row.what << ": " << told;
        EXPECT_EQ(told.find(lock, named + 1), std::string::npos) << row.what << ": told twice: " << told;
        EXPECT_EQ(told.find("mastery"), std::string::npos) << row.what << ": " << told;
        struct stat after{};
        ASSERT_EQ(::lstat(lock.c_str(), &after), 0) << row.what;
        EXPECT_EQ(after.st_mode, before.st_mode) << row.what;
        EXPECT_EQ(after.st_uid, before.st_uid) << row.what;
        EXPECT_EQ(after.st_size, before.st_size) << row.what;
    }
}

// Another user who may open save.lock may hold it for good: flock needs no
// more than a descriptor opened for reading, and a change of mode takes back
// no descriptor already open. The game makes the lock file private, and one
// that an older copy left open to all is replaced by a private one, so a
// stranger who opened it earlier holds nothing that stops a save, neither in
// a frame nor at exit, and cannot open the new one.
TEST(SaveLock, AnotherUserCannotHoldTheSaveLock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root (the CI runs as root)";
    const struct Row
    {
        const char* what;
        bool olderLock;       // an older copy left save.lock readable by all
        bool strangerHolds;   // a stranger opened it then and holds it
        bool atExit;          // the save is the last try at exit, not a frame's
    } rows[] = {
        {"the lock the game makes, a frame", false, false, false},
        {"an older copy's lock, open to all, a frame", true, false, false},
        {"an older copy's lock that a stranger holds, a frame", true, true, false},
        {"an older copy's lock that a stranger holds, at exit", true, true, true},
    };
    for (const Row& row : rows)
    {
        TempAppData appData;
        takeSaveFailures();
        const std::string folder = saveDir();
        // Folders others may look into, as ~/.local/share usually is.
        ASSERT_EQ(::chmod(appData.path.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        const std::string lockPath = folder + "save.lock";
        if (row.olderLock)
        {
            ::close(::open(lockPath.c_str(), O_RDWR | O_CREAT, 0644));
            ASSERT_EQ(::chmod(lockPath.c_str(), 0644), 0);
        }
        std::optional<Stranger> earlier;
        if (row.strangerHolds)
        {
            earlier.emplace(lockPath);
            ASSERT_TRUE(earlier->holds()) << row.what;
        }

        const auto start = std::chrono::steady_clock::now();
        bool landed = false;
        {
            ZentTimewheel game{"unit"};
            game.loadMastery();
            game.hero = 2;
            game.addMastery(40);
            if (row.atExit)
            {
                landed = game.closeSaves();
            }
            else
            {
                game.update(1.0f / 60.0f);
                landed = !saveIsWaiting(masteryPath(true));
            }
        }
        EXPECT_TRUE(landed) << row.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << row.what;
        EXPECT_EQ(masteryOnDisk(masteryPath(true))[2], 40) << row.what;
        struct stat info{};
        ASSERT_EQ(::lstat(lockPath.c_str(), &info), 0) << row.what;
        EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) << row.what;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << row.what;
        const Stranger later(lockPath);
        ASSERT_TRUE(later.becameStranger());
        EXPECT_FALSE(later.opened()) << row.what << ": another user may open the lock file";
        writeWaitingSaves();
    }
}
