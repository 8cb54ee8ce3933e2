/*
 * Checks how settings, save slots and relic masks turn into text and back, and how the text
 * reaches disk. The parsing tests hand strings straight to the readers and look for clamped or
 * default values. The file tests first create a TempAppData, because the save functions then write
 * beneath its path, and compare what is loaded with what was stored. The last tests cover a write
 * that fails midway and the bit count.
 */
#include "core/files.hpp"
#include "core/save.hpp"
#include "test_support.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

TEST(Settings, ReadsClampsAndFallsBack)
{
    struct Row
    {
        const char* text;
        int music, sound;
        bool fullscreen, debug;
    };
    // Reading goes left to right and stops at the first value that fails, so "40" keeps the
    // default 70 for sound, and in "garbage 1 1 1" the later numbers count for nothing. Volumes
    // are held to 0..100: "150 -20 1" gives 100 and 0.
    const Row cases[] = {
        {"", 70, 70, false, false},
        {"150 -20 1", 100, 0, true, false},
        {"50 60 0 1", 50, 60, false, true},
        {"50 60 0", 50, 60, false, false},
        {"50 60 0 x", 50, 60, false, false},
        {"40", 40, 70, false, false},
        {"garbage 1 1 1", 70, 70, false, false},
        {"12 34 1 0\n", 12, 34, true, false},
    };
    for (const Row& c : cases)
    {
        const Settings s = readSettings(c.text);
        EXPECT_EQ(s.musicVolume, c.music) << c.text;
        EXPECT_EQ(s.soundVolume, c.sound) << c.text;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.text;
        EXPECT_EQ(s.debug, c.debug) << c.text;
    }
}

TEST(Settings, RoundTripsThroughTheSaveFolder)
{
    TempAppData appData;
    Settings s;
    s.musicVolume = 33;
    // A stored 0 must come back as 0, not as the default 70.
    s.soundVolume = 0;
    s.fullscreen = true;
    s.debug = true;
    s.save();
    EXPECT_TRUE(std::filesystem::exists(appData.path + "/ZentTimewheel/settings.txt"));
    const Settings back = loadSettings();
    EXPECT_EQ(writeSettings(back), "33 0 1 1");
}

TEST(SaveSlot, FourValuesIsNoGameFiveIsAGame)
{
    EXPECT_FALSE(readSlot("3 0 100 2").exists);
    const SaveSlot s = readSlot("3 0 100 2 0");
    EXPECT_TRUE(s.exists);
    EXPECT_EQ(s.casesDone, 3);
    EXPECT_EQ(s.bankedSparks, 100);
    // Values missing from the end take defaults: no chapter in progress is -1, an unanswered
    // question is '-', and the spells are 0, 1, 2.
    EXPECT_EQ(s.inProgress, -1);
    EXPECT_EQ(s.guardianBits, 0);
    EXPECT_EQ(s.choice, 0);
    EXPECT_EQ(s.answers, std::string(20, '-'));
    EXPECT_EQ(s.spells, (std::array<int, 3>{0, 1, 2}));
}

TEST(SaveSlot, ClampsOutOfRangeValues)
{
    // In order: casesDone, lostSeconds, bankedSparks, hero, a fifth value not checked here,
    // inProgress, guardianBits, eraShards, choice, four relations, answerBits, the answers word,
    // hubFlags and three spells.
    const SaveSlot s = readSlot("99 7 9000000000 400 1 5 99 3 7 -9 12 1 0 5 ---------1---------- 1 12 -5 3");
    EXPECT_TRUE(s.exists);
    EXPECT_EQ(s.casesDone, 20);
    EXPECT_EQ(s.bankedSparks, 9000000000LL);
    EXPECT_EQ(s.hero, 24);
    EXPECT_EQ(s.guardianBits, 15);
    EXPECT_EQ(s.choice, 2);
    EXPECT_EQ(s.relations, (std::array<int, 4>{-5, 10, 1, 0}));  // into the meters' range
    EXPECT_EQ(s.answers[9], '1');
    // A spell out of range becomes an empty place (-1) instead of the nearest valid number: 12 and
    // -5 both give -1, while 3 stays. The next check sets the upper edge, where 10 is kept and 11
    // is not.
    EXPECT_EQ(s.spells, (std::array<int, 3>{-1, -1, 3}));
    EXPECT_EQ(readSlot("1 0 0 0 0 -1 0 0 0 0 0 0 0 0 -------------------- 0 10 11 0").spells,
              (std::array<int, 3>{10, -1, 0}));
}

// Every number at the ends of the int range: nothing read may make a later
// sum overflow, and the save screen's label stays sane.
TEST(SaveSlot, IntRangeValuesComeBackInRangeWithASaneLabel)
{
    const std::string max = "2147483647";
    const std::string min = "-2147483648";
    std::string text = "20 " + max + " 9223372036854775807 " + max + " 0 " + max + " " + max + " " + max + " " + max;
    text += " " + max + " " + min + " " + max + " " + min + " " + max + " -------------------- " + max;
    text += " " + max + " " + min + " " + max;
    const SaveSlot s = readSlot(text);
    ASSERT_TRUE(s.exists);
    EXPECT_EQ(s.lostSeconds, 0xFFFFF);
    EXPECT_EQ(s.bankedSparks, 1000000000000LL);
    EXPECT_EQ(s.hero, 24);
    // An impossible chapter is not clamped to the last one but means none in progress. The
    // guardian bits then go to 0, unlike the test above, where 99 became 15 beside a valid chapter
    // 5.
    EXPECT_EQ(s.inProgress, -1);
    EXPECT_EQ(s.guardianBits, 0);
    EXPECT_EQ(s.eraShards, 0x3FF);
    EXPECT_EQ(s.relations, (std::array<int, 4>{10, -5, 10, -5}));
    // The label counts set bits: 0xFFFFF has twenty, 0x3FF has ten.
    EXPECT_EQ(slotLabel(0, s), "Save 1  -  20/20 chapters, 20 pages, 10 shards");

    const SaveSlot low = readSlot("0 " + min + " -9223372036854775807 0 0 " + min + " 0 " + min + " 0 " + min);
    EXPECT_EQ(low.bankedSparks, 0);
    EXPECT_EQ(low.inProgress, -1);
    EXPECT_EQ(low.relations[0], -5);
    EXPECT_EQ(readSlot("3 0 0 0 0 19 5 0").inProgress, 19);
    // Slots and chapters count from 0 but are shown from 1, so slot 2 is "Save 3" and chapter 19
    // is "Ch 20". Guardian bits 5 are bits 0 and 2, hence 2/4.
    EXPECT_EQ(slotLabel(2, readSlot("3 0 0 0 0 19 5 0")), "Save 3  -  3/20 chapters, 0 pages, 0 shards  (Ch 20, 2/4 guardians)");
}

// An answers word of another length keeps what the player answered: it is
// cut or padded to 20, never thrown away (the values after it still read).
TEST(SaveSlot, WrongLengthAnswersKeepWhatWasAnswered)
{
    const struct
    {
        const char* word;
        const char* kept;
    } cases[] = {
        {"2-----------------1", "2-----------------1-"},      // 19 characters
        {"1------------------20", "1------------------2"},    // 21 characters
    };
    for (const auto& c : cases)
    {
        const std::string text = std::string("1 0 0 0 0 -1 0 0 0 0 0 0 0 0 ") + c.word + " 1 2 2 2";
        const SaveSlot s = readSlot(text);
        EXPECT_EQ(s.answers, c.kept) << c.word;
        // hubFlags follows the answers word, so a 1 here shows that the reader is still in step
        // with the values.
        EXPECT_EQ(s.hubFlags, 1) << c.word;
    }
}

TEST(SaveSlot, ShortAnswersArePaddedKeepingWhatWasAnswered)
{
    // The word "21" looks like a number but must be read as text, with its padding added on the
    // right so that each answer keeps its position.
    const SaveSlot s = readSlot("1 0 0 0 0 -1 0 0 0 0 0 0 0 0 21 1 2 2 2");
    EXPECT_EQ(s.answers, "21------------------");
    EXPECT_EQ(s.hubFlags, 1);
}

TEST(SaveSlot, TruncatedAndGarbageFilesNeverBreak)
{
    const SaveSlot full = readSlot("4 3 250 6 0 4 5 9 1 2 -1 3 4 77 12--------------0-- 1 3 4 5");
    const std::string text = writeSlotText(full);
    // The cuts run from the empty string to the whole text, so they also fall inside numbers and
    // inside the answers word.
    for (size_t cut = 0; cut <= text.size(); ++cut)
    {
        const SaveSlot s = readSlot(text.substr(0, cut));
        EXPECT_EQ(s.answers.size(), 20u);
        EXPECT_GE(s.guardianBits, 0);
        EXPECT_LE(s.guardianBits, 15);
    }
    EXPECT_FALSE(readSlot("\x01\xff garbage").exists);
}

TEST(SaveSlot, RoundTripsThroughItsFile)
{
    TempAppData appData;
    SaveSlot s;
    s.casesDone = 7;
    s.lostSeconds = 0x55;
    s.bankedSparks = 123456789012LL;
    s.hero = 11;
    s.inProgress = 7;
    s.guardianBits = 3;
    s.eraShards = 0x3ff;
    s.choice = 1;
    s.relations = {-5, 10, 2, 3};
    s.answerBits = 1 << 13;
    s.answers = "1201----------------";
    s.hubFlags = 1;
    s.spells = {4, -1, 10};
    writeSlot(1, s);
    SaveSlot back = loadSlot(1);
    EXPECT_TRUE(back.exists);
    back.exists = false;
    // Comparing the written texts checks all the values they hold at once.
    EXPECT_EQ(writeSlotText(back), writeSlotText(s));
    EXPECT_FALSE(loadSlot(0).exists);

    // Slot -1 must create no file, so the folder still holds just the one for slot 1.
    writeSlot(-1, s);
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(appData.path + "/ZentTimewheel"))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(SaveFolder, ScenarioRunsUseTheirOwnFolder)
{
    TempAppData appData;
    ::setenv("ZENTTW_TEST", "probe", 1);
    // The folder is chosen on each call from the environment, so the result is kept before the
    // variable is cleared.
    const std::string dir = saveDir();
    ::unsetenv("ZENTTW_TEST");
    EXPECT_EQ(dir, appData.path + "/ZentTimewheelTest/");
    EXPECT_EQ(saveDir(), appData.path + "/ZentTimewheel/");
}

TEST(Relics, ReadWriteAndEraseSlot)
{
    TempAppData appData;
    EXPECT_EQ(readRelicMask("x12"), 0);
    EXPECT_EQ(readRelicMask("-9223372036854775807"), -9223372036854775807LL);
    // Bit 59 needs the full 64-bit value to survive the file; an int would lose it.
    writeRelicMask(2, (1LL << 59) | 5);
    EXPECT_EQ(loadRelicMask(2), (1LL << 59) | 5);
    // Slot 2 now has both a relic mask and a save, and one erase must remove both.
    writeSlot(2, SaveSlot{});
    eraseSlotFiles(2);
    EXPECT_EQ(loadRelicMask(2), 0);
    EXPECT_FALSE(loadSlot(2).exists);
    eraseSlotFiles(2);  // a second erase of missing files is no error
}

TEST(Files, FailedWriteLeavesTheOldFile)
{
    TempAppData appData;
    const std::string path = appData.path + "/data.txt";
    ASSERT_TRUE(writeFileWhole(path, "old"));
    // A write cut short, as on a full disk, fails before the rename.
    {
        FileSizeLimit full(4);
        // The new text has 12 characters, over the limit of 4.
        EXPECT_FALSE(writeFileWhole(path, "new contents"));
    }
    // One entry means that the failed write left no partial file beside data.txt.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(appData.path), std::filesystem::directory_iterator()), 1);
    std::string contents;
    ASSERT_TRUE(readFileWhole(path, contents));
    EXPECT_EQ(contents, "old");
}

TEST(Bits, CountBits20)
{
    // Bit 25 lies above the lowest twenty and is not counted, which leaves bits 0 and 5.
    EXPECT_EQ(countBits20((1 << 0) | (1 << 5) | (1 << 25)), 2);
    EXPECT_EQ(countBits20(-1), 20);
    EXPECT_EQ(countBits20(0), 0);
}
