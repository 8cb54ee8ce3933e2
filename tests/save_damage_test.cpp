// Save files that do not read whole: no half-read value is ever used, the
// file is named once (error output, screen, run log) and kept aside under a
// name of its own before anything can replace it, and a merge never writes
// its defaults over values it could not read. Also: what a game knows of its
// save folder goes with that game.
#include "core/game.hpp"
#include "core/save.hpp"
#include "play/mastery.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>

namespace
{

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// How many times `part` appears in `text`.
std::size_t timesIn(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// A slot whose first five values do not all read is no game, and nothing of
// it counts: starting it must not open chapters, pages or sparks that were
// half read.
TEST(SaveSlot, AFirstGroupCutShortIsAFreshSlot)
{
    const std::string fresh = writeSlotText(SaveSlot{});
    for (const char* text : {"19", "12 1048575 9223372036854775807 2", "99999999999999999999 0 0 0 0",
                             "20 1048575 x 3 1 0 0 0 1 9 9 9 9 0 -------------------- 1 0 1 2"})
    {
        bool whole = true;
        const SaveSlot slot = readSlot(text, &whole);
        EXPECT_FALSE(slot.exists) << text;
        EXPECT_EQ(writeSlotText(slot), fresh) << text;
        EXPECT_FALSE(whole) << text;
    }
    // An older game's shorter file, and an empty one, are not damage.
    for (const char* text : {"", "3 0 100 2 0", "3 0 100 2 0 -1 0 0 1 2 -1 3 4 77"})
    {
        bool whole = false;
        readSlot(text, &whole);
        EXPECT_TRUE(whole) << text;
    }
}

// Each one-line file with a value that is not one: the game goes on from the
// defaults of what it could not read, a copy of the file as it was is kept
// beside it, and the file is named once on the error output, on screen and
// in the run log.
TEST(SaveFiles, ADamagedFileIsNamedOnceAndKeptAside)
{
    const struct Row
    {
        const char* name;
        const char* text;
        const char* aside;
    } rows[] = {
        {"settings.txt", "50 x 0 1", "settings.damaged-1.txt"},
        {"slot1.txt", "4 3 250 6 0 4 5 9 1 2 -1 3 4 77 12--------------0-- 1 3 4 five", "slot1.damaged-1.txt"},
        {"relics1.txt", "12 and more", "relics1.damaged-1.txt"},
    };
    for (const Row& row : rows)
    {
        TempAppData appData;
        const std::string path = saveDir();
        writeText(path + row.name, row.text);

        testing::internal::CaptureStderr();
        ZentTimewheel game{"unit"};
        game.relicMasks[0] = loadRelicMask(0);
        const std::string told = testing::internal::GetCapturedStderr();
        game.update(1.0f / 60.0f);

        EXPECT_EQ(timesIn(told, path + row.name), 1u) << row.name << ": " << told;
        EXPECT_EQ(fileText(path + row.aside), row.text) << row.name;
        EXPECT_NE(game.damageNoticeText.find(row.name), std::string::npos) << game.damageNoticeText;
        EXPECT_NE(game.damageNoticeText.find(row.aside), std::string::npos) << game.damageNoticeText;
        EXPECT_GT(game.damageNoticeTime, 0.0f) << row.name;
    }
    // What each row's game went on from.
    bool whole = true;
    const Settings settings = readSettings("50 x 0 1", &whole);
    EXPECT_EQ(settings.musicVolume, 50);
    EXPECT_EQ(settings.soundVolume, Settings{}.soundVolume);
    EXPECT_FALSE(settings.fullscreen || settings.debug);
    const SaveSlot slot = readSlot(rows[1].text);
    EXPECT_EQ(slot.casesDone, 4);
    EXPECT_EQ(slot.spells, (std::array<int, 3>{3, 4, 2}));
}

// A damaged file the player leaves as it is gets one copy, however often the
// game starts: each start reads it again, and a copy per start would bury the
// folder and use up the copy names. The copy is no more readable than the
// file, so a private save's text stays the player's alone. Damage of another
// text is a copy of its own, beside a name already taken.
TEST(SaveFiles, ADamagedFileLeftAsItIsIsKeptOnceAndAsPrivate)
{
    TempAppData appData;
    const std::string path = saveDir();
    const std::string slot = path + "slot2.txt";
    writeText(slot, "3 0 100 2 0 x");
    ASSERT_EQ(::chmod(slot.c_str(), 0600), 0);
    const struct
    {
        const char* text;     // slot2.txt at this start
        const char* keptAs;   // the copy the notice names
    } starts[] = {
        {"3 0 100 2 0 x", "slot2.damaged-1.txt"},
        {"3 0 100 2 0 x", "slot2.damaged-1.txt"},
        {"3 0 100 2 0 y", "slot2.damaged-2.txt"},
        {"3 0 100 2 0 x", "slot2.damaged-1.txt"},
    };
    for (const auto& start : starts)
    {
        writeText(slot, start.text);
        testing::internal::CaptureStderr();
        ZentTimewheel game{"unit"};
        const std::string told = testing::internal::GetCapturedStderr();
        game.update(1.0f / 60.0f);
        EXPECT_NE(game.damageNoticeText.find(start.keptAs), std::string::npos) << game.damageNoticeText;
        EXPECT_NE(told.find(start.keptAs), std::string::npos) << told;
    }
    EXPECT_EQ(fileText(path + "slot2.damaged-1.txt"), "3 0 100 2 0 x");
    EXPECT_EQ(fileText(path + "slot2.damaged-2.txt"), "3 0 100 2 0 y");
    EXPECT_FALSE(std::filesystem::exists(path + "slot2.damaged-3.txt"));
    struct stat copy{};
    ASSERT_EQ(::stat((path + "slot2.damaged-1.txt").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 0777, 0600u);
}

// A damaged file no copy could be made of when it was read (a full disk; here
// every copy name is taken) is copied before a save replaces it: until a copy
// can be made the save fails and waits, and the file keeps its text.
TEST(SaveFiles, ADamagedFileIsCopiedBeforeASaveReplacesIt)
{
    TempAppData appData;
    const std::string path = saveDir();
    const std::string settings = path + "settings.txt";
    writeText(settings, "50 x 0 1");
    for (int number = 1; number < 1000; ++number)
        writeText(path + "settings.damaged-" + std::to_string(number) + ".txt", "another");

    testing::internal::CaptureStderr();
    ZentTimewheel game{"unit"};
    game.settings.soundVolume = 20;
    EXPECT_FALSE(game.settings.save());
    EXPECT_TRUE(saveIsWaiting(settings));
    EXPECT_EQ(fileText(settings), "50 x 0 1");

    std::filesystem::remove(path + "settings.damaged-7.txt");
    EXPECT_TRUE(game.settings.save());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileText(path + "settings.damaged-7.txt"), "50 x 0 1");
    EXPECT_EQ(fileText(settings), "50 20 0 0");
    EXPECT_NE(told.find("settings.damaged-7.txt"), std::string::npos) << told;
}

// Several files damaged at one start: each is named on screen in turn, not
// only the last one found.
TEST(SaveFiles, EveryDamagedFileOfAStartIsNamedOnScreen)
{
    TempAppData appData;
    const std::string path = saveDir();
    const char* const names[] = {"settings.txt", "slot1.txt", "slot3.txt"};
    writeText(path + names[0], "50 x 0 1");
    writeText(path + names[1], "19");
    writeText(path + names[2], "1 0 0 0 0 -1 0 0 0 0 0 0 0 0 ---- 0 0 1 two");
    testing::internal::CaptureStderr();
    ZentTimewheel game{"unit"};
    testing::internal::GetCapturedStderr();
    std::set<std::string> shown;
    for (int second = 0; second < 60; ++second)
    {
        game.update(1.0f / 60.0f);
        if (game.damageNoticeTime > 0.0f)
            shown.insert(game.damageNoticeText);
        game.update(1.0f);
    }
    for (const char* name : names)
    {
        const bool named = std::any_of(shown.begin(), shown.end(), [name](const std::string& text) {
            return text.find(name) != std::string::npos;
        });
        EXPECT_TRUE(named) << name;
    }
}

// A mastery file with a bad entry: every other hero's XP is read, and when
// the game next saves, a merge with a file that is damaged again (another
// copy, a hand edit) keeps every value it can read and the file as it was.
TEST(SaveFiles, ADamagedMasteryFileLosesNoLaterValue)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    const std::string path = masteryPath(true);
    writeText(path, "10 20 x 40 50 ");

    testing::internal::CaptureStderr();
    game.loadMastery();
    const std::string toldAtRead = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.masteryOf(0), 10);
    EXPECT_EQ(game.masteryOf(2), 0);
    EXPECT_EQ(game.masteryOf(3), 40);
    EXPECT_EQ(game.masteryOf(4), 50);
    EXPECT_EQ(timesIn(toldAtRead, path), 1u) << toldAtRead;
    const std::string aside = saveDir() + "test_mastery.damaged-1.txt";
    EXPECT_EQ(fileText(aside), "10 20 x 40 50 ");

    writeText(path, "10 20 x 40 50 x 70 ");
    game.hero = 0;
    game.addMastery(5);
    testing::internal::CaptureStderr();
    game.flushMastery();
    testing::internal::GetCapturedStderr();
    MasteryTable onDisk{};
    bool readWhole = false;
    readMasteryText(fileText(path), onDisk, &readWhole);
    EXPECT_TRUE(readWhole);
    EXPECT_EQ(onDisk[0], 15);
    EXPECT_EQ(onDisk[3], 40);
    EXPECT_EQ(onDisk[4], 50);
    EXPECT_EQ(onDisk[6], 70);
    EXPECT_EQ(fileText(saveDir() + "test_mastery.damaged-2.txt"), "10 20 x 40 50 x 70 ");
}

// A game's failed writes, its refusals and its news go with it: a game made
// after it starts with nothing waiting and nothing to tell, whatever the one
// before left (a refused write of a scenario, a folder in a file's place).
TEST(SaveFiles, WhatAGameLeftWaitingGoesWithIt)
{
    TempAppData appData;
    const std::string blocked = savePath(savefile::settings);
    {
        ZentTimewheel game{"unit"};
        std::filesystem::create_directories(blocked + "/in-the-way");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game.settings.save());
        EXPECT_TRUE(saveIsWaiting(blocked));
        game.closeSaves();
        testing::internal::GetCapturedStderr();
    }
    std::filesystem::remove_all(blocked);

    ZentTimewheel next{"unit"};
    EXPECT_TRUE(waitingSaves().empty());
    EXPECT_TRUE(saveFailures().empty());
    next.update(1.0f / 60.0f);
    EXPECT_EQ(next.saveNoticeTime, 0.0f);
}
