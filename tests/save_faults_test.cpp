// The save folder under faults: a scenario run with no per-user folder, two
// writers at once, odd files where save files should be, and saves that fail
// on a full or read-only folder.
#include "core/files.hpp"
#include "core/save.hpp"
#include "draw_log_fixture.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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

// A file or a folder left at the old fixed temporary name is in nobody's way.
TEST(Files, AStrayTemporaryNameBlocksNothing)
{
    TempAppData folder;
    const std::string path = folder.path + "/settings.txt";
    std::filesystem::create_directory(path + ".tmp");
    ASSERT_TRUE(writeFileWhole(path, "1 2 0 0"));
    std::ofstream(path + ".tmp/inside") << "x";
    std::filesystem::remove_all(path + ".tmp");
    std::ofstream(path + ".tmp") << "stale";
    ASSERT_TRUE(writeFileWhole(path, "3 4 0 0"));
    EXPECT_EQ(fileText(path), "3 4 0 0");
    EXPECT_EQ(fileText(path + ".tmp"), "stale");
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
        return textEqualTo("Could not save - will try again") != nullptr;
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
