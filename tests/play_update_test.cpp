// The Play screen's step: the two local players swapped in and out, the three
// time steps, pause, the particle cap and the follow camera.
#include "core/game.hpp"
#include "play/camera.hpp"
#include "test_support.hpp"
#include "world/stages.hpp"

#include <gtest/gtest.h>

namespace
{
// Most tests set input or a spell timer by hand, run whole Play steps and read the result from
// localPlayers and from the game's current view. With two players, each one's input and camera
// pass through that shared view in turn, so the tests check both the stored copies and what is
// left current. The camera tests call updateCamera alone, the particle tests work on their own
// lists and generators, and the last test plays a real chapter.
constexpr float frameDt = 1.0f / 60.0f;
}

// Both players start at rest on platform 0, five units apart, so any movement of player 2 shows
// against x = 5.
class PlayUpdateTest : public ::testing::Test
{
protected:
    TempAppData appData;
    ZentTimewheel game{"unit"};

    void SetUp() override
    {
        game.screen = Screen::Play;
        game.level.addPlatform({0.0f, 0.0f, 0.0f}, 30.0f, 30.0f, 0.0f, false, 0);
        for (Character& character : game.localPlayers)
        {
            character.state.grounded = true;
            character.state.platform = 0;
        }
        game.localPlayers[1].state.position = {5.0f, 0.0f, 0.0f};
    }
};

// Each player runs on its own input and camera; afterwards player 1 is current.
TEST_F(PlayUpdateTest, TwoLocalPlayersSwapInputAndCamera)
{
    game.splitScreen = true;
    // A different hero for player 2, so a swap that fails to restore player 1 shows in game.hero.
    game.localPlayers[1].hero = 3;
    // Input is rebuilt for each frame because the step works on the same members that hold it.
    for (int i = 0; i < 30; ++i)
    {
        game.input = PlayerInput{};
        game.input.moveY = 1.0f;
        game.input2 = PlayerInput{};
        game.input2.moveX = 1.0f;
        game.input2.turn = 1.0f;
        game.updatePlay(frameDt);
    }
    const CharacterState& one = game.localPlayers[0].state;
    const CharacterState& two = game.localPlayers[1].state;
    EXPECT_GT(one.position.z, 1.0f);
    // Player 2's sideways input and camera turn must not leak into player 1, who walks straight
    // along +z.
    EXPECT_NEAR(one.position.x, 0.0f, 1e-4f);
    EXPECT_EQ(game.localPlayers[1].input.moveX, 1.0f);
    EXPECT_NE(two.position.x, 5.0f);
    // Turning by hand moves the yaw at 2.6 radians a second: 30 frames make half a second, so 1.3.
    EXPECT_NEAR(game.localPlayers[1].camera.yaw, 30 * 2.6f * frameDt, 1e-4f);
    EXPECT_EQ(game.localPlayers[0].camera.yaw, 0.0f);

    EXPECT_EQ(game.activeIndex, 0);
    EXPECT_EQ(game.activeCharacter, &game.localPlayers[0]);
    EXPECT_EQ(game.hero, game.localPlayers[0].hero);
    EXPECT_EQ(game.camera.yaw, game.localPlayers[0].camera.yaw);
    EXPECT_EQ(game.input.moveY, 1.0f);
}

// Without split screen player 2 is never simulated.
TEST_F(PlayUpdateTest, SecondPlayerRestsWithoutSplitScreen)
{
    game.input2.moveX = 1.0f;
    for (int i = 0; i < 10; ++i)
        game.updatePlay(frameDt);
    EXPECT_EQ(game.localPlayers[1].state.position.x, 5.0f);
}

TEST_F(PlayUpdateTest, PauseEndsTheStepBeforeAnythingMoves)
{
    game.input.pausePressed = true;
    // Pressed together with pause, which wins; the second half shows that the same press alone
    // opens the book.
    game.input.spellBookPressed = true;
    game.spellEffects.slowTime = 1.0f;
    game.updatePlay(frameDt);
    EXPECT_EQ(game.screen, Screen::Pause);
    EXPECT_EQ(game.chapterPlay.playTime, 0.0f);
    EXPECT_EQ(game.level.time, 0.0f);
    // The step ends before spell timers run down, so a pause costs no slow time.
    EXPECT_EQ(game.spellEffects.slowTime, 1.0f);

    game.screen = Screen::Play;
    game.input = PlayerInput{};
    game.input.spellBookPressed = true;
    game.updatePlay(frameDt);
    EXPECT_EQ(game.screen, Screen::SpellBook);
    EXPECT_EQ(game.spellBookReturn, Screen::Play);
}

// Slow time runs the world at 0.35 while players and particles run at full speed.
TEST_F(PlayUpdateTest, SlowTimeSlowsTheWorldButNotThePlayers)
{
    // This kind slides along x by its amplitude times the sine of the level time, so its position
    // shows which time step the world used.
    const int slider = game.level.addPlatform({0.0f, -5.0f, 0.0f}, 1.0f, 1.0f, 0.0f, false, 1);
    game.level.platforms[slider].amplitude = 1.0f;
    game.spellEffects.slowTime = 2.0f;
    game.spawnParticles({0.0f, 0.0f, 0.0f}, sf::Color::White, 1, 0.0f, 0.1f, false);
    // Read before the step, so the check needs only the difference and not the drawn lifetime.
    const float life = game.chapterPlay.particles[0].life;
    game.input.moveY = 1.0f;
    game.updatePlay(frameDt);

    EXPECT_FLOAT_EQ(game.chapterPlay.playTime, frameDt);
    EXPECT_FLOAT_EQ(game.level.time, frameDt * 0.35f);
    EXPECT_FLOAT_EQ(game.level.platforms[slider].pos.x, std::sin(frameDt * 0.35f));
    EXPECT_FLOAT_EQ(game.chapterPlay.particles[0].life, life - frameDt);
    // One full frame of acceleration: 60 / 60 = 1. At the slowed step it would be 0.35.
    EXPECT_NEAR(game.localPlayers[0].state.velocity.z, 60.0f * frameDt, 1e-4f);

    // A time stop leaves platforms moving at the world step.
    game.spellEffects.slowTime = 0.0f;
    game.spellEffects.timeStopTime = 1.0f;
    game.updatePlay(frameDt);
    // 0.35 of a frame from the slowed step plus one whole frame from this one.
    EXPECT_FLOAT_EQ(game.level.time, frameDt * 1.35f);
    EXPECT_FLOAT_EQ(game.spellEffects.timeStopTime, 1.0f - frameDt);
}

// The cap applies once per step: the 50 oldest of 650 go.
TEST(Particles, CapDropsTheOldestAfterTheStep)
{
    std::vector<Particle> particles(650);
    for (std::size_t i = 0; i < particles.size(); ++i)
    {
        particles[i].life = 5.0f;
        // The size serves as a tag for the particle's place in the list, so the survivors can be
        // told apart.
        particles[i].size = static_cast<float>(i);
    }
    // Runs out within this step, since a frame lasts about 0.017 s. The 49 dropped by the cap are
    // then 0 to 2 and 4 to 49, which leaves 50 in front.
    particles[3].life = 0.001f;
    updateParticles(particles, frameDt);
    ASSERT_EQ(particles.size(), particleCap);
    EXPECT_EQ(particles.front().size, 50.0f);  // 649 alive, the 49 oldest dropped
    EXPECT_EQ(particles.back().size, 649.0f);
}

TEST(Particles, BurstsAreRepeatableAndLeanUpward)
{
    // Equal seeds, so both bursts must match draw for draw.
    std::mt19937 first(12345);
    std::mt19937 second(12345);
    std::vector<Particle> a;
    std::vector<Particle> b;
    addParticleBurst(a, first, {1.0f, 2.0f, 3.0f}, sf::Color::Red, 200, 5.0f, 0.1f, true);
    addParticleBurst(b, second, {1.0f, 2.0f, 3.0f}, sf::Color::Red, 200, 5.0f, 0.1f, true);
    // Asks for no particles, so it must neither lengthen the list nor advance the generator.
    addParticleBurst(a, first, {}, sf::Color::Red, 0, 5.0f, 0.1f, true);
    ASSERT_EQ(a.size(), 200u);
    float upward = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_GE(a[i].life, 0.5f);
        EXPECT_LT(a[i].life, 0.9f);
        EXPECT_LE(length(a[i].velocity), 5.0f + 1e-4f);
        upward += a[i].velocity.y;
    }
    EXPECT_GT(upward, 0.0f);
    // Equal next values show that both generators made the same number of draws.
    EXPECT_EQ(first(), second());  // six draws per particle, none for an empty burst
}

// The camera drifts behind a running character but never swings about.
TEST_F(PlayUpdateTest, CameraDriftsBehindTheMotionButNotForAReversal)
{
    CharacterState& p = game.localPlayers[0].state;
    // Motion along +x is sideways to a camera at yaw 0, so the yaw grows towards it.
    p.velocity = {9.0f, 0.0f, 0.0f};
    game.camera.yaw = 0.0f;
    game.updateCamera(frameDt);
    EXPECT_GT(game.camera.yaw, 0.0f);

    // Running straight at the camera would ask for a half turn, so the yaw has to stay exactly 0.
    p.velocity = {0.0f, 0.0f, -9.0f};
    game.camera.yaw = 0.0f;
    game.updateCamera(frameDt);
    EXPECT_EQ(game.camera.yaw, 0.0f);
}

// On a tower step the camera looks across the tower, unless turned by hand.
TEST_F(PlayUpdateTest, TowerStepSwingIsStoppedByTurning)
{
    const int stepId = game.level.addPlatform({0.0f, 0.0f, 10.0f}, 1.0f, 1.0f, 0.0f, false, 0);
    game.level.platforms[stepId].role = RoleTowerStep;
    game.level.platforms[stepId].towerCentre = {10.0f, 0.0f, 10.0f};
    game.localPlayers[0].state.position = {0.0f, 0.0f, 10.0f};
    // The swing goes by the last platform stood on; platform itself still names the big floor.
    game.localPlayers[0].state.lastPlatform = stepId;
    game.camera.yaw = 0.0f;
    game.updateCamera(frameDt);
    // The tower's centre lies along +x from the step, a yaw of a quarter turn. One frame covers 3
    // / 60 of it, about 0.079.
    EXPECT_NEAR(game.camera.yaw, 1.5707963f * 3.0f * frameDt, 1e-4f);

    game.camera.yaw = 0.0f;
    // With a turn held, the yaw changes by the hand turn alone, -0.5 * 2.6 / 60 = -0.022, with no
    // share of the swing.
    game.input.turn = -0.5f;
    game.updateCamera(frameDt);
    EXPECT_NEAR(game.camera.yaw, -0.5f * 2.6f * frameDt, 1e-6f);
}

TEST(Camera, EyeSitsBehindAndAboveTheTarget)
{
    const Vec3 eye = cameraEyeFor({0.0f, 1.0f, 0.0f}, 0.0f, 10.0f, 0.5f);
    EXPECT_NEAR(eye.x, 0.0f, 1e-5f);
    // At yaw 0 the camera looks along +z, so the eye lies at negative z: about 8.78 back and 4.79
    // up from the target.
    EXPECT_NEAR(eye.z, -10.0f * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(eye.y, 1.0f + 10.0f * std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(wrapAngle(2.0f * 3.14159265f + 0.5f), 0.5f, 1e-4f);
    // -4 is below minus half a turn, so a full turn is added, giving about 2.28; -0.5 is in range
    // and stays.
    EXPECT_NEAR(wrapAngle(-4.0f), 2.0f * 3.14159265f - 4.0f, 1e-4f);
    EXPECT_NEAR(wrapAngle(-0.5f), -0.5f, 1e-6f);
}

// Chapter 0 with "forward" held for three seconds: the hero runs off along
// the stage from its start and stays in play.
TEST(PlayChapter, HoldingForwardMovesTheHeroAlongChapterZero)
{
    TempAppData appData;
    ZentTimewheel game{"unit"};
    game.level = buildLevel(0);
    game.screen = Screen::Play;
    // The level is put in place directly, so the respawn point has to be set by hand to match it.
    game.chapterPlay.checkpoint = game.level.start;
    game.localPlayers[0].state.position = game.level.start;
    for (int frame = 0; frame < 180; ++frame)
    {
        game.input = PlayerInput{};
        game.input.moveY = 1.0f;
        game.updatePlay(frameDt);
    }
    const CharacterState& p = game.localPlayers[0].state;
    // Measured across the ground only, so a drop in height cannot count as progress.
    EXPECT_GT(lengthXZ(p.position - game.level.start), 10.0f);
    // A fall would put the hero back at the checkpoint, so none may happen on this run.
    EXPECT_EQ(game.chapterPlay.falls, 0);
    EXPECT_GT(p.distanceRun, 10.0f);
}
