// Quitting while a save cannot reach its file: the game asks first, names
// the file, and "Try again", "Quit anyway" and Esc each do what they say,
// whichever way the player asked to quit.
#include "core/sfml_compat.hpp"
#include "core/save.hpp"
#include "draw_log_fixture.hpp"
#include "ui/text_contrast.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace
{

class QuitDialogTest : public DrawLogTest
{
protected:
    QuitDialogTest() { takeSaveFailures(); }
    ~QuitDialogTest() override
    {
        std::filesystem::remove_all(slotPath(0));
        writeWaitingSaves();
        takeSaveFailures();
    }

    void frame(const PlayerInput& given = PlayerInput{})
    {
        game.input = given;
        game.update(1.0f / 60.0f);
        game.input = PlayerInput{};
    }
    // A few frames for the screen (and the dialog) to take a confirm.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
            frame();
    }
    // Slot 1's save fails and cannot land while a folder stands in its place.
    void blockSlotSave()
    {
        std::filesystem::remove_all(slotPath(0));
        std::filesystem::create_directories(slotPath(0) + "/in-the-way");
        game.currentSave = 0;
        ASSERT_FALSE(game.writeProgress());
    }
    void unblockSlotSave() { std::filesystem::remove_all(slotPath(0)); }

    void pickInDialog(int id)
    {
        settle();
        game.quitDialog.cursor = id;
        PlayerInput confirm;
        confirm.confirm = true;
        frame(confirm);
    }
    bool dialogShows(const std::string& text)
    {
        drawn.clear();
        game.drawScreenOverlay();
        return textEqualTo(text) != nullptr;
    }
};

// The two ways a player quits.
const struct QuitWay
{
    const char* what;
    std::function<void(QuitDialogTest&, ZentTimewheel&)> quit;
} quitWays[] = {
    {"the Title menu's Quit",
     [](QuitDialogTest&, ZentTimewheel& game) {
         game.setScreen(Screen::Title);
         for (int i = 0; i < 20; ++i)
             game.update(1.0f / 60.0f);
         game.selectedButton = 4;
         game.input.confirm = true;
         game.update(1.0f / 60.0f);
         game.input = PlayerInput{};
     }},
    {"closing the window",
     [](QuitDialogTest&, ZentTimewheel& game) {
         InputEvent closed;
         closed.type = InputEventType::Closed;
         game.onInputEvent(closed);
     }},
};

} // namespace

TEST_F(QuitDialogTest, WithEverySaveLandedQuitQuitsAtOnce)
{
    for (const QuitWay& way : quitWays)
    {
        game.running = true;
        way.quit(*this, game);
        EXPECT_FALSE(game.running) << way.what;
        EXPECT_FALSE(game.quitDialog.open) << way.what;
    }
}

// The save that cannot land is named; trying again while it still cannot
// keeps the question up, and once it can, the try lands it and quits.
TEST_F(QuitDialogTest, TryAgainLandsTheSaveAndQuits)
{
    for (const QuitWay& way : quitWays)
    {
        game.running = true;
        blockSlotSave();
        way.quit(*this, game);
        ASSERT_TRUE(game.quitDialog.open) << way.what;
        EXPECT_TRUE(game.running) << way.what;
        EXPECT_TRUE(dialogShows("slot1.txt")) << way.what;
        EXPECT_TRUE(dialogShows("Try again")) << way.what;
        EXPECT_TRUE(dialogShows("Quit anyway")) << way.what;

        pickInDialog(quitTryAgain);
        EXPECT_TRUE(game.running) << way.what;
        EXPECT_TRUE(game.quitDialog.open) << way.what;
        EXPECT_TRUE(dialogShows("Still not saved:")) << way.what;
        EXPECT_TRUE(dialogShows("slot1.txt")) << way.what;

        unblockSlotSave();
        pickInDialog(quitTryAgain);
        EXPECT_FALSE(game.running) << way.what;
        EXPECT_TRUE(loadSlot(0).exists) << way.what;
        EXPECT_FALSE(saveIsWaiting(slotPath(0))) << way.what;
        game.quitDialog.open = false;
    }
}

// Quit anyway quits with the save lost, told on the error output, without a
// further try; Esc goes back to the game with the save still waiting.
TEST_F(QuitDialogTest, QuitAnywayQuitsAndEscGoesBack)
{
    blockSlotSave();
    quitWays[0].quit(*this, game);
    ASSERT_TRUE(game.quitDialog.open);
    settle();
    PlayerInput back;
    back.back = true;
    frame(back);
    EXPECT_FALSE(game.quitDialog.open);
    EXPECT_TRUE(game.running);
    EXPECT_EQ(game.screen, Screen::Title);
    EXPECT_TRUE(saveIsWaiting(slotPath(0)));

    quitWays[1].quit(*this, game);
    ASSERT_TRUE(game.quitDialog.open);
    pickInDialog(quitAnyway);
    EXPECT_FALSE(game.running);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game.closeSaves());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("could not save " + slotPath(0)), std::string::npos) << told;
}

// A folder stands where settings.txt goes: the dialog names the file, says
// why it cannot be saved and that trying again cannot help (no "keeps
// trying"), its panel hides the screen behind it, and each text on it reads
// at the text rule's contrast against what it is drawn on.
TEST_F(QuitDialogTest, SaysWhyAFileCannotBeSavedAndWhetherTryingHelps)
{
    const std::string settingsPath = saveDir() + "settings.txt";
    std::filesystem::create_directories(settingsPath + "/in-the-way");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game.settings.save());
    quitWays[0].quit(*this, game);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(game.quitDialog.open);

    drawn.clear();
    game.drawScreenOverlay();
    EXPECT_NE(textEqualTo("settings.txt"), nullptr);
    const DrawnItem* reason = textStartingWith("a folder stands where it goes");
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(reason->text.find("trying again cannot help"), std::string::npos) << reason->text;
    EXPECT_EQ(textStartingWith("Could not save settings.txt - will try again"), nullptr);

    // The panel: the largest opaque-or-not rectangle drawn after the veil.
    const DrawnItem* panel = nullptr;
    for (const DrawnItem& item : drawn)
        if (item.kind == 'r' && compat::rectWidth(item.area) < 900.0f &&
            (panel == nullptr || compat::rectWidth(item.area) > compat::rectWidth(panel->area)))
            panel = &item;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->fill.a, 255) << "the screen behind shows through the panel";
    for (const DrawnItem& text : drawn)
    {
        if (text.kind != 't' || &text < panel)
            continue;
        // What the text is drawn on: the last rectangle before it that holds it.
        const DrawnItem* under = panel;
        for (const DrawnItem* item = panel; item < &text; ++item)
            if (item->kind == 'r' &&
                item->area.contains(sf::Vector2f(compat::rectLeft(text.area) + compat::rectWidth(text.area) / 2.0f,
                                                 compat::rectTop(text.area) + compat::rectHeight(text.area) / 2.0f)))
                under = item;
        EXPECT_GE(contrastRatio(text.fill, under->fill), minTextContrast) << text.text;
    }
    std::filesystem::remove_all(settingsPath);
}
