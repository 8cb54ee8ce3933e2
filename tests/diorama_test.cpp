// The menu diorama in the renderer's capture mode (no GL): the era stage it
// keeps, the cast on the Title screen, the chapter orbs, story characters by
// name and the props kept out of the speaker's way.
#include "core/game.hpp"
#include "story/speaker_color.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

class DioramaTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void SetUp() override
    {
        game.renderer.capturing = true;
        game.time = 3.0f;
        game.modelDrawer.time = 3.0f;
    }

    void draw(Screen screen, int era)
    {
        game.screen = screen;
        game.renderer.resetCapture();
        game.drawMenuBackdrop({1280, 720}, era);
        game.renderer.endFrame();  // translucent draws are captured as the queue drains
    }

    void drawCharacter(const std::string& name, Vec3 position)
    {
        game.renderer.resetCapture();
        game.drawStoryCharacter(name, position);
        game.renderer.endFrame();
    }

    int countDraws(const Mesh& mesh, sf::Color colour) const
    {
        int count = 0;
        for (const CapturedDraw& d : game.renderer.capture.draws)
            count += d.mesh == &mesh && d.colour == colour ? 1 : 0;
        return count;
    }

    // Draws of `mesh` placed at `position` (the model's translation).
    std::vector<sf::Color> coloursAt(const Mesh& mesh, Vec3 position) const
    {
        std::vector<sf::Color> colours;
        for (const CapturedDraw& d : game.renderer.capture.draws)
        {
            const Vec3 at{d.model[12], d.model[13], d.model[14]};
            if (d.mesh == &mesh && length(at - position) < 1e-4f)
                colours.push_back(d.colour);
        }
        return colours;
    }
};

const sf::Color shadowOf35(0, 0, 0, 89);

TEST_F(DioramaTest, EveryEraShowsItsStageAndTheWholeCast)
{
    for (int era = 0; era < eraCount; ++era)
    {
        draw(Screen::Title, era);
        EXPECT_EQ(game.backdropEra, era);
        EXPECT_EQ(game.backdrop.era, era);
        EXPECT_EQ(countDraws(game.meshes.disc, shadowOf35), heroCount()) << era;
        const sf::Color ground = lerpColor(eraColour(era, 3), sf::Color(0, 0, 0, 255), 0.4f);
        EXPECT_EQ(coloursAt(game.meshes.disc, {0.0f, -14.0f, 0.0f}), std::vector<sf::Color>{ground}) << era;
        EXPECT_FALSE(coloursAt(game.meshes.bipyramid, {0.0f, 3.2f, 0.0f}).empty()) << era;  // the orb
    }
}

TEST_F(DioramaTest, StageIsRebuiltOnlyWhenTheEraChanges)
{
    draw(Screen::Title, 2);
    game.backdrop.props.clear();  // a rebuild would bring them back
    draw(Screen::Title, 2);
    EXPECT_TRUE(game.backdrop.props.empty());
    draw(Screen::Title, 3);
    EXPECT_FALSE(game.backdrop.props.empty());

    // The same frame twice draws the same thing.
    const std::size_t first = game.renderer.capture.draws.size();
    draw(Screen::Title, 3);
    EXPECT_EQ(game.renderer.capture.draws.size(), first);
}

TEST_F(DioramaTest, ChapterSelectShowsOpenAndLockedChaptersAsOrbs)
{
    game.currentSave = 0;
    game.saves[0] = SaveSlot{};
    game.saves[0].casesDone = 3;
    struct Case
    {
        int chapter;
        sf::Color colour;
    };
    for (const Case c : {Case{3, eraColour(caseTable()[3].era, 5)}, Case{4, sf::Color(90, 90, 100)},
                         Case{19, sf::Color(90, 90, 100)}})
    {
        game.selectedButton = game.chapterCursorFor(c.chapter);
        draw(Screen::ChapterSelect, caseTable()[static_cast<std::size_t>(c.chapter)].era);
        const std::vector<sf::Color> colours = coloursAt(game.meshes.bipyramid, {0.0f, 1.6f, 0.0f});
        ASSERT_FALSE(colours.empty()) << c.chapter;
        EXPECT_EQ(colours.front(), c.colour) << c.chapter;
    }

    // A beaten chapter, and any chapter without a save, shows its boss instead.
    for (int slot : {0, -1})
    {
        game.currentSave = slot;
        game.selectedButton = game.chapterCursorFor(1);
        draw(Screen::ChapterSelect, caseTable()[1].era);
        EXPECT_TRUE(coloursAt(game.meshes.bipyramid, {0.0f, 1.6f, 0.0f}).empty()) << slot;
        EXPECT_GT(game.renderer.capture.draws.size(), 40u) << slot;
    }
}

// In a saved game the cursor sits on a grid cell: cells run row by row while
// chapters run column by column, so the world must come from the cell's chapter.
TEST_F(DioramaTest, ChapterSelectWorldFollowsTheChapterUnderTheCursor)
{
    game.currentSave = 0;
    game.saves[0] = SaveSlot{};
    game.saves[0].exists = true;
    game.saves[0].casesDone = 3;
    for (int chapter : {1, 3})
    {
        game.chapter = chapter;
        game.setScreen(Screen::ChapterSelect);
        ASSERT_EQ(game.chapterAtCursor(), chapter);
        const int era = caseTable()[static_cast<std::size_t>(chapter)].era;
        EXPECT_EQ(game.frameEra(), era) << chapter;
        draw(Screen::ChapterSelect, game.frameEra());
        EXPECT_EQ(game.backdropEra, era) << chapter;
        const std::vector<sf::Color> orb = coloursAt(game.meshes.bipyramid, {0.0f, 1.6f, 0.0f});
        if (chapter == 1)
        {
            // Beaten: its boss stands there, no orb.
            EXPECT_TRUE(orb.empty());
            EXPECT_GT(game.renderer.capture.draws.size(), 40u);
        }
        else
        {
            // Open, not beaten: the orb in the era's accent, never the grey locked one.
            ASSERT_FALSE(orb.empty());
            EXPECT_EQ(orb.front(), eraColour(era, 5));
        }
    }
}

TEST_F(DioramaTest, StoryCharactersByName)
{
    // A hero stands on a shadow; an unknown speaker is an orb in its colour.
    drawCharacter(heroTable()[4].name, {1.0f, 0.0f, 2.0f});
    EXPECT_EQ(coloursAt(game.meshes.disc, {1.0f, 0.03f, 2.0f}), std::vector<sf::Color>{shadowOf35});

    drawCharacter("Stranger", {0.0f, 0.0f, 0.0f});
    const std::vector<sf::Color> orb = coloursAt(game.meshes.bipyramid, {0.0f, 2.0f, 0.0f});
    ASSERT_FALSE(orb.empty());
    EXPECT_EQ(orb.front(), speakerColor("Stranger"));

    // The Warden is a ring figure with two watchers, all on shadows.
    drawCharacter("Warden Ozz", {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(countDraws(game.meshes.disc, sf::Color(0, 0, 0, 63)), 1);
    EXPECT_EQ(countDraws(game.meshes.disc, sf::Color(0, 0, 0, 51)), 2);
}

TEST_F(DioramaTest, StorySceneShowsTheSpeakerAndKeepsPropsOutOfTheWay)
{
    game.storyLines = {{heroTable()[2].name, "first"}, {"?", "answer"}};
    game.storyLine = 1;  // the prompt shows the speaker before it
    draw(Screen::StoryScene, 0);
    // The speaker stands at the centre on a 0.75 shadow.
    EXPECT_EQ(coloursAt(game.meshes.disc, {0.0f, 0.03f, 0.0f}), std::vector<sf::Color>{shadowOf35});

    // A near prop between the centre and the camera is left out; behind the
    // centre it is drawn.
    const Vec3 d = normalize(Vec3{game.cameraEye.x, 0.0f, game.cameraEye.z});
    Prop& prop = game.backdrop.props.front();
    ASSERT_FALSE(prop.far);
    prop.pos = d * 3.0f;
    draw(Screen::StoryScene, 0);
    const std::size_t inTheWay = game.renderer.capture.draws.size();
    prop.pos = d * -3.0f;
    draw(Screen::StoryScene, 0);
    EXPECT_GT(game.renderer.capture.draws.size(), inTheWay);
}

// How far the title's camera and its cast turn in one frame of dt that
// starts at `start` seconds of play, radians. The cast member is followed by
// its shadow: the nearest one to where it stood, as they stand 0.25 apart.
struct TitleTurns
{
    float camera;
    float cast;
};

TitleTurns titleTurnsOver(ZentTimewheel& game, double start, float dt)
{
    const auto turn = [](float from, float to)
    { return std::remainder(to - from, 2.0f * std::numbers::pi_v<float>); };
    const auto castAngles = [&game]
    {
        game.renderer.resetCapture();
        game.drawMenuBackdrop({1280, 720}, 0);
        game.renderer.endFrame();
        std::vector<float> angles;
        for (const CapturedDraw& d : game.renderer.capture.draws)
            if (d.mesh == &game.meshes.disc && d.colour == shadowOf35)
                angles.push_back(std::atan2(d.model[14], d.model[12]));
        return angles;
    };
    game.screen = Screen::Title;
    game.time = start;
    game.update(0.0f);
    const std::vector<float> before = castAngles();
    const float cameraBefore = std::atan2(game.cameraEye.x, game.cameraEye.z);
    game.update(dt);
    const std::vector<float> after = castAngles();
    EXPECT_EQ(before.size(), static_cast<std::size_t>(heroCount()));
    EXPECT_EQ(after.size(), before.size());
    float cast = 1.0f;
    for (float angle : after)
        if (!before.empty() && std::fabs(turn(before.front(), angle)) < std::fabs(cast))
            cast = turn(before.front(), angle);
    return {turn(cameraBefore, std::atan2(game.cameraEye.x, game.cameraEye.z)), cast};
}

// The title keeps its pace however long the game runs: after a week of play
// a frame turns the camera and the cast as far as the first frame did.
TEST_F(DioramaTest, TitleTurnsAsFarInAFrameAfterAWeekAsInTheFirst)
{
    constexpr double week = 7.0 * 24.0 * 3600.0;
    for (const float dt : {1.0f / 60.0f, 1.0f / 120.0f, 1.0f / 144.0f})
    {
        const TitleTurns first = titleTurnsOver(game, 0.0, dt);
        EXPECT_NEAR(std::fabs(first.camera), 0.15f * dt, 1e-5f) << dt;
        EXPECT_NEAR(std::fabs(first.cast), 0.25f * dt, 1e-5f) << dt;
        const TitleTurns later = titleTurnsOver(game, week, dt);
        EXPECT_NEAR(later.camera, first.camera, 1e-5f) << dt;
        EXPECT_NEAR(later.cast, first.cast, 1e-5f) << dt;
    }
}

} // namespace
