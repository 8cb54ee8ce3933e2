// The campaign's road driven headless from the Title screen with synthetic
// input, as a player would: Story Mode, a slot, a hero, the opening scene of
// case 0 read through, then the first frame of chapter 0.
#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <filesystem>

namespace
{

class StoryRoadTest : public ::testing::Test
{
protected:
    TempAppData appData;
    std::unique_ptr<ZentTimewheel> game;
    std::vector<Screen> visited;

    void SetUp() override
    {
        ::setenv("ZENTTW_OUT", appData.path.c_str(), 1);
        game = std::make_unique<ZentTimewheel>("story");  // a run whose radio lines are kept
    }
    void TearDown() override
    {
        ::unsetenv("ZENTTW_OUT");
        if (const char* keep = std::getenv("ZENTTW_KEEP_SHOTS"))
        {
            for (const char* name : {"story_scene.png", "story_first_play.png"})
                std::filesystem::copy_file(appData.path + "/" + name, std::string(keep) + "/" + name,
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }

    // One frame of 1/60 s: the input, the update, the drawing.
    void frame(const PlayerInput& input)
    {
        game->input = input;
        game->update(1.0f / 60.0f);
        game->render();
        if (visited.empty() || visited.back() != game->screen)
            visited.push_back(game->screen);
    }
};

} // namespace

TEST_F(StoryRoadTest, TitleToTheFirstPlayFrameOfChapterZero)
{
    ASSERT_TRUE(game->init());
    ASSERT_EQ(game->screen, Screen::Title);
    visited.push_back(game->screen);

    // Confirm is pressed once every 0.25 s, as a patient player would; in the
    // story scene the first answer is taken at the prompt.
    bool storyShot = false;
    for (int i = 0; i < 60 * 120 && game->screen != Screen::Play; ++i)
    {
        PlayerInput input;
        input.confirm = i % 15 == 14;
        frame(input);
        if (game->screen == Screen::StoryScene && !storyShot && game->typedChars >= 999.0f)
        {
            game->saveScreenshot("story_scene");
            storyShot = true;
        }
    }
    ASSERT_EQ(game->screen, Screen::Play);
    EXPECT_EQ(game->chapter, 0);
    EXPECT_EQ(game->currentSave, 0);
    frame(PlayerInput{});
    game->saveScreenshot("story_first_play");
    game->screenshots.finish();  // the files are written on the writer's thread

    const std::vector<Screen> road = {Screen::Title, Screen::SaveSelect, Screen::HeroSelect, Screen::StoryScene,
                                      Screen::Play};
    EXPECT_EQ(visited, road);
    EXPECT_EQ(loadSlot(0).answers[0], '0');  // the first answer, written at once
    EXPECT_EQ(game->saves[0].relations[0], 1);
    ASSERT_FALSE(game->radio.empty());
    EXPECT_EQ(game->radio.front().speaker, "Elder Sl");

    for (const char* name : {"story_scene", "story_first_play"})
    {
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile(appData.path + "/" + name + ".png")) << name;
        EXPECT_EQ(image.getSize(), sf::Vector2u(1280, 720));
    }
}
