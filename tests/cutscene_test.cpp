// The opening cutscene: when it starts, its cues and captions at their
// times, the skip, the end into case 0's opening scene, and its camera.
#include "core/game.hpp"
#include "core/sfml_compat.hpp"
#include "story/cutscene.hpp"
#include "draw_log_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// The tests step the cutscene by hand with updateIntro instead of waiting on a clock, so each time
// below is a sum of these steps and lands up to one frame short of the time asked for.
constexpr float frame = 1.0f / 60.0f;

// Members are built in the order declared and destroyed in reverse, so appData is there before
// game is constructed and outlives it.
class CutsceneTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{""};

    // ASSERT_EQ needs a function returning void, and when it fails it leaves only this helper, not
    // the test that called it.
    void start()
    {
        game.currentSave = -1;
        game.playStory(0, false);
        ASSERT_EQ(game.screen, Screen::Intro);
    }

    // Runs the Intro screen's update until `seconds`, one frame at a time.
    void runUntil(float seconds)
    {
        // The check looks one step ahead, so introTime never passes `seconds`; a time already
        // reached runs no frame, and leaving the Intro screen ends the loop.
        while (game.screen == Screen::Intro && game.introTime + frame <= seconds)
        {
            // Clears any press a test left in game.input, which would otherwise skip the cutscene
            // once skipping is allowed.
            game.input = PlayerInput{};
            game.updateIntro(frame);
        }
    }
};

TEST_F(CutsceneTest, PlaysOnlyBeforeTheFirstOpeningSceneOfAFreshStart)
{
    start();
    EXPECT_FLOAT_EQ(game.introTime, 0.0f);
    EXPECT_EQ(game.introCue, 0);

    game.playStory(0, true);  // the closing scene never has it
    EXPECT_NE(game.screen, Screen::Intro);
    game.playStory(3, false);
    EXPECT_NE(game.screen, Screen::Intro);

    TempAppData otherData;
    ZentTimewheel scenarioGame{"story"};  // scenario runs skip it, but for "cutscene"
    scenarioGame.playStory(0, false);
    EXPECT_EQ(scenarioGame.screen, Screen::StoryScene);
}

TEST_F(CutsceneTest, CuesPlayInOrderAsTheirTimesPass)
{
    start();
    struct Case
    {
        float time;
        // Running total since the start, not the cues since the case before.
        int cuesPlayed;
    };
    // Times must rise, since runUntil cannot go back. The pairs bracket the cues: none at 9.3 s
    // and one at 9.45 s puts the first cue between them.
    for (const Case c : {Case{9.3f, 0}, Case{9.45f, 1}, Case{13.0f, 2}, Case{15.7f, 4}, Case{20.1f, 6}, Case{21.3f, 8}})
    {
        runUntil(c.time);
        EXPECT_EQ(game.introCue, c.cuesPlayed) << c.time;
    }
}

TEST_F(CutsceneTest, OneLongFramePlaysEveryCueItCrosses)
{
    start();
    // A single step over six cue times must give the same count as the frame-by-frame run to 20.1
    // s, so an update cannot stop after one cue.
    game.updateIntro(20.1f);
    EXPECT_EQ(game.introCue, 6);
    EXPECT_EQ(game.screen, Screen::Intro);
}

TEST_F(CutsceneTest, SkipIsIgnoredUntilSixTenthsOfASecond)
{
    start();
    runUntil(0.5f);
    PlayerInput skip;
    skip.back = true;
    game.input = skip;
    // This frame ends at about 0.52 s at the latest, still under the limit.
    game.updateIntro(frame);
    EXPECT_EQ(game.screen, Screen::Intro);

    runUntil(0.7f);
    for (int key = 0; key < 4; ++key)
    {
        // The first pass carries on from the run above; each later one starts afresh, because the
        // key before it has left the Intro screen. The comma puts both calls under the if.
        if (key > 0)
            start(), runUntil(0.7f);
        // A new input each pass leaves just one button set, so each is shown to skip by itself.
        PlayerInput press;
        press.back = key == 0;
        press.confirm = key == 1;
        press.click = key == 2;
        press.jumpPressed = key == 3;
        game.input = press;
        game.updateIntro(frame);
        EXPECT_EQ(game.screen, Screen::StoryScene) << key;
        EXPECT_EQ(game.introCue, 0) << key;  // the skipped cues never play
        EXPECT_EQ(game.storyChapter, 0);
        EXPECT_FALSE(game.storyAfter);
        EXPECT_FALSE(game.introDone);  // the story scene took it
    }
}

TEST_F(CutsceneTest, EndsIntoTheOpeningSceneAtTwentySevenSeconds)
{
    start();
    runUntil(26.99f);
    EXPECT_EQ(game.screen, Screen::Intro);
    // Steps by exactly what is left, so the scene must change on reaching 27 s, not only after
    // passing it.
    game.updateIntro(27.0f - game.introTime);
    EXPECT_EQ(game.screen, Screen::StoryScene);
    EXPECT_EQ(game.introCue, 8);

    // Starting case 0 again shows the cutscene again.
    game.playStory(0, false);
    EXPECT_EQ(game.screen, Screen::Intro);
}

TEST(CutsceneTiming, CaptionsShowAtTheirTimes)
{
    struct Case
    {
        float time;
        std::string line;  // "" for no caption
    };
    const std::vector<Case> cases = {
        {0.5f, ""},
        {3.0f, "Gorm was beaten, and the Multiversal Stones were safe."},
        {10.0f, "Sl: There it is! Home, here we come."},
        {13.0f, "Pr: Uh... is it supposed to be red?"},
        {15.5f, ""},
        {24.0f, "The Hourkeep had come."},
        {26.5f, ""},
    };
    for (const Case& c : cases)
    {
        // Stays empty when no caption has any alpha, which is what the "" cases expect; if two
        // overlapped, the later in the list would win.
        std::string shown;
        for (const IntroCaption& caption : introCaptions())
            if (introCaptionAlpha(caption, c.time) > 0.0f)
                shown = introCaptionLine(caption);
        EXPECT_EQ(shown, c.line) << c.time;
    }
    const IntroCaption& first = introCaptions().front();
    EXPECT_FLOAT_EQ(introCaptionAlpha(first, 3.0f), 1.0f);
    // 1.0 s is halfway through the fade in and 4.8 s halfway through the fade out, so both are
    // checked against introSmooth at 0.5.
    EXPECT_NEAR(introCaptionAlpha(first, 1.0f), introSmooth(0.5f), 1e-5f);
    EXPECT_NEAR(introCaptionAlpha(first, 4.8f), 1.0f - introSmooth(0.5f), 1e-5f);
}

TEST(CutsceneTiming, CameraPathAndShake)
{
    Vec3 eye;
    Vec3 target;
    introCamera(0.0f, eye, target);
    EXPECT_NEAR(eye.x, -14.0f, 1e-5f);
    EXPECT_NEAR(eye.z, 10.0f, 1e-5f);
    EXPECT_NEAR(target.z, 50.0f, 1e-5f);

    introCamera(30.0f, eye, target);  // settled on the door
    EXPECT_NEAR(eye.x, -8.0f, 1e-4f);
    EXPECT_NEAR(eye.z, 25.0f, 1e-4f);
    EXPECT_NEAR(target.x, 9.0f, 1e-4f);

    // The shake moves x and y only, and stops at 17 s.
    introCamera(14.0f, eye, target);
    // The shake's size, shared by x and y: 0.06 remains even where the ramp is 0, and the ramp
    // adds up to 0.3.
    const float k = 0.3f * introRamp(14.0f, 11.0f, 4.6f) + 0.06f;
    EXPECT_NEAR(eye.x, k * std::sin(47.0f * 14.0f), 1e-4f);
    EXPECT_NEAR(eye.y, 4.6f + k * std::cos(39.0f * 14.0f), 1e-4f);
    EXPECT_NEAR(eye.z, 16.0f * introRamp(14.0f, 0.0f, 12.0f) + 18.0f - 12.0f, 1e-4f);
    introCamera(17.1f, eye, target);
    EXPECT_NEAR(eye.x, 0.0f, 1e-5f);
}

// Frames of the cutscene drawn with GL into cutscene_shots/ of the build
// folder: the letterbox bars are black, the picture between them is not.
TEST(CutsceneFrames, DrawsTheSceneBetweenTheBars)
{
    TempAppData appData;
    ZentTimewheel game{"cutscene"};
    ASSERT_TRUE(startWithRealFont(game, appData));

    game.playStory(0, false);
    ASSERT_EQ(game.screen, Screen::Intro);
    std::filesystem::create_directories("cutscene_shots");
    for (float t : {10.0f, 16.2f, 24.0f})
    {
        // Sets the clocks directly rather than running updates, so each picture depends on t alone
        // and no cues are played on the way.
        game.introTime = t;
        game.time = t;
        game.modelDrawer.time = t;
        game.render();
        // SFML needs display() to finish the render texture before its pixels are copied.
        game.renderTexture->display();
        const sf::Image image = game.renderTexture->getTexture().copyToImage();
        // Tenths of a second keep the name free of a decimal point: 16.2 gives intro_162.png.
        const std::string path = "cutscene_shots/intro_" + std::to_string(static_cast<int>(t * 10.0f)) + ".png";
        ASSERT_TRUE(image.saveToFile(path));

        const sf::Color bar = compat::getPixel(image, 640, 20);
        EXPECT_EQ(bar, sf::Color::Black) << t;
        int lit = 0;
        // Samples every 16th pixel, 30 rows of 80, well inside the bars.
        for (unsigned y = 120; y < 600; y += 16)
            for (unsigned x = 0; x < 1280; x += 16)
            {
                const sf::Color c = compat::getPixel(image, x, y);
                // A sample counts as lit when its channels sum to more than 60, so (20, 20, 20) is
                // still dark and (21, 20, 20) is lit.
                lit += c.r + c.g + c.b > 60 ? 1 : 0;
            }
        EXPECT_GT(lit, 10) << t;
    }
}

} // namespace
