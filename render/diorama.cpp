// The era diorama behind the menu and story screens: a small floating stage
// of the era, its props, and the figures that fit the screen (the cast, the
// chosen hero, the chapter's boss, the speaker of the story line), plus the
// drawing of a story character by name.
#include "core/game.hpp"
#include "core/maths.hpp"
#include "play/boss.hpp"
#include "render/colour.hpp"
#include "story/relations.hpp"
#include "story/speaker_color.hpp"
#include "world/content.hpp"
#include "world/stages.hpp"

#include <algorithm>
#include <cmath>

namespace
{

// Where the diorama's camera looks from, by screen.
struct DioramaCamera
{
    float yaw = 0.0f;       // radians around the centre; 0 stands on +z
    float distance = 9.0f;  // world units from the target
    float pitch = 0.3f;     // radians down
    float height = 1.2f;    // target height
};

// Both the camera and the figures ask this, so the screens that show the ring of heroes are also
// the ones framed from 15 units away.
bool isCastScreen(Screen screen)
{
    return screen == Screen::Title || screen == Screen::SaveSelect || screen == Screen::SettingsScreen ||
           screen == Screen::ControlsMenu;
}

DioramaCamera dioramaCamera(Screen screen, double t, int cursorChapter)
{
    if (isCastScreen(screen))
        return {clockAngle(0.15f * t), 15.0f, 0.32f, 2.2f};
    switch (screen)
    {
    case Screen::HeroSelect:
        return {0.3f + 0.3f * clockSin(0.3f * t), 5.2f, 0.22f, 1.0f};
    case Screen::ChapterSelect:
    {
        // Distance and target height grow with the boss so that it fits the view: size 2 is seen
        // from 16 units at height 3.2. The chapter indexes the table directly and must be a valid
        // entry.
        const float size = bossTable()[static_cast<std::size_t>(cursorChapter)].size;
        return {clockAngle(0.15f * t), 5.0f * size + 6.0f, 0.12f, 1.6f * size};
    }
    case Screen::StoryScene:
        return {0.5f * clockSin(0.2f * t), 7.0f, 0.2f, 1.2f};
    case Screen::Credits:
    case Screen::Epilogue:
        return {0.3f * clockSin(0.1f * t), 13.0f, 0.15f, 2.0f};
    default:
        return {clockAngle(0.15f * t), 9.0f, 0.3f, 1.2f};
    }
}

// The common pose of the menus: hero h, its own clock offset, scale s.
HeroPose menuPose(int heroIndex, double t, float scale)
{
    HeroPose pose;
    pose.hero = heroIndex;
    // The hero's index shifts its clock, so heroes side by side do not animate in step.
    pose.time = heroIndex + t;
    pose.scale = scale;
    return pose;
}


// On StoryScene no near prop may stand between the speaker and the camera.
bool hidesSpeaker(const Prop& prop, Vec3 eye)
{
    if (prop.far)
        return false;
    // The speaker stands at the origin, so this is the level direction from speaker to camera; v
    // below is how far the prop lies along it.
    const Vec3 d = normalize(Vec3{eye.x, 0.0f, eye.z});
    const float v = d.x * prop.pos.x + d.z * prop.pos.z;
    // Hides a prop on the camera's side and less than 2.6 from the line of sight. With the camera
    // on +z, a prop at x 2, z 3 is hidden and one at x 3, z 3 stays. Height is not considered.
    return v > 0.0f && std::hypot(prop.pos.x - v * d.x, prop.pos.z - v * d.z) < 2.6f;
}

// The highlighted chapter's boss once it may be shown, else an orb: in the
// era's accent for the open chapter, grey for locked ones.
void drawChapterFigure(ZentTimewheel& game)
{
    const int k = game.chapterAtCursor();
    const bool saved = game.currentSave >= 0;
    const int done = saved ? game.saves[static_cast<std::size_t>(game.currentSave)].casesDone : 0;
    const int open = saved ? std::min(done + 1, caseCount) : caseCount;
    // With a save, only finished chapters show their boss. After 3 cases, chapters 0 to 2 show
    // bosses, 3 the coloured orb and later ones the grey orb. Without a save every chapter counts
    // as open and shows its boss.
    if (k < open && (!saved || k < done))
    {
        Boss boss = makeBoss(k, game.backdrop);
        // Only x and z are moved to the centre; the height stays as makeBoss set it for this
        // stage.
        boss.position.x = 0.0f;
        boss.position.z = 0.0f;
        boss.yaw = 0.5f * clockSin(0.5f * game.time);
        boss.state = BossMove;
        game.modelDrawer.drawBoss(boss, 0.0f);
        return;
    }
    const sf::Color colour = k < open ? eraColour(caseTable()[static_cast<std::size_t>(k)].era, 5)
                                      : sf::Color(90, 90, 100);
    game.modelDrawer.drawOrb({0.0f, 1.6f, 0.0f}, 0.9f, colour);
}

// Shows the hero under the cursor. When the cursor is on a button past the heroes it falls back to
// the hero already picked, the second player's during step 1, and a hero not yet available appears
// as a grey orb.
void drawHeroFigure(ZentTimewheel& game)
{
    int h = game.hero;
    if (game.selectedButton < heroCount())
        h = game.selectedButton;
    else if (game.heroPickStep == 1)
        h = game.player2Hero;
    if (!game.isHeroAvailable(h))
    {
        game.modelDrawer.drawOrb({0.0f, 1.2f, 0.0f}, 0.6f, sf::Color(90, 90, 110));
        return;
    }
    HeroPose pose = menuPose(h, game.time, 1.6f);
    pose.yaw = 0.6f * clockSin(game.time);
    game.modelDrawer.drawShadow({0.0f, 0.0f, 0.0f}, 0.8f, 0.35f);
    game.modelDrawer.drawHero(pose);
}

// MultiplayerMenu: the player's own hero.
void drawPlayerHeroFigure(ZentTimewheel& game)
{
    // The stored index is forced into the hero table's range before it becomes a pose.
    HeroPose pose = menuPose(std::clamp(game.playerHero, 0, heroCount() - 1), game.time, 1.4f);
    pose.yaw = 0.6f * clockSin(game.time);
    game.modelDrawer.drawShadow({0.0f, 0.0f, 0.0f}, 0.7f, 0.35f);
    game.modelDrawer.drawHero(pose);
}

// Lobby and MatchResults: the lobby's players in a row; the winner bounces.
void drawLobbyFigures(ZentTimewheel& game)
{
    const std::vector<mp::Player>& players = game.mpSession.players;
    const float m = static_cast<float>(players.size());
    for (std::size_t i = 0; i < players.size(); ++i)
    {
        const float index = static_cast<float>(i);
        // Centres the row on the origin whatever its length: three players stand at -1.4, 0 and
        // 1.4.
        const float x = (index - (m - 1.0f) / 2.0f) * 1.4f;
        const bool winner = game.screen == Screen::MatchResults && players[i].place == 1;
        // The winner moves between 0.6 and 0.9 and so stays above the others, who stand at 0.
        const float y = winner ? 0.6f + 0.3f * std::fabs(clockSin(3.0f * game.time)) : 0.0f;
        HeroPose pose = menuPose(std::clamp(players[i].hero, 0, heroCount() - 1), game.time, 1.0f);
        pose.position = {x, y, 0.0f};
        pose.yaw = 0.4f * clockSin(index + game.time);
        game.modelDrawer.drawShadow({x, y, 0.0f}, 0.5f, 0.35f);
        game.modelDrawer.drawHero(pose);
    }
}

// The whole cast hopping in a shallow arc.
void drawCreditsCast(ZentTimewheel& game)
{
    const int n = heroCount();
    for (int i = 0; i < n; ++i)
    {
        const float x = (static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f) * 1.25f;
        HeroPose pose = menuPose(i, game.time, 1.0f);
        // Heroes further from the middle stand further back, which bends the row into an arc; the
        // index in the sine makes them hop in turn.
        pose.position = {x, 0.4f * std::fabs(clockSin(3.0f * game.time + static_cast<float>(i))), -0.25f * std::fabs(x)};
        game.modelDrawer.drawHero(pose);
    }
}

// The speaker of the line shown; an answer prompt shows the line before it,
// or the player's own hero.
std::string storySpeaker(const ZentTimewheel& game)
{
    const int count = static_cast<int>(game.storyLines.size());
    if (count == 0)
        return heroTable()[static_cast<std::size_t>(std::clamp(game.hero, 0, heroCount() - 1))].name;
    // Clamped because the index may lie outside the lines held.
    int i = std::clamp(game.storyLine, 0, count - 1);
    if (game.storyLines[static_cast<std::size_t>(i)].speaker == promptSpeaker && i > 0)
        --i;
    const std::string& name = game.storyLines[static_cast<std::size_t>(i)].speaker;
    // Still a prompt after the step back, either because it is the first line or because another
    // prompt precedes it; the chosen hero's name is used then.
    if (name == promptSpeaker)
        return heroTable()[static_cast<std::size_t>(std::clamp(game.hero, 0, heroCount() - 1))].name;
    return name;
}

// Chooses the figures for the current screen; screens not named here show only the stage. Runs
// last in drawMenuBackdrop, after the camera and the stage are in place.
void drawMenuFigures(ZentTimewheel& game)
{
    if (isCastScreen(game.screen))
    {
        const int n = heroCount();
        for (int i = 0; i < n; ++i)
        {
            // Spaces the heroes evenly on the circle and turns the whole ring at 0.25 radians per
            // second.
            const float a = clockAngle(static_cast<float>(i) * 2.0f * pi / static_cast<float>(n) + 0.25f * game.time);
            HeroPose pose = menuPose(i, game.time, 1.0f);
            pose.position = {4.3f * std::cos(a), 0.0f, 4.3f * std::sin(a)};
            pose.yaw = pi / 2.0f - a;
            game.modelDrawer.drawShadow(pose.position, 0.5f, 0.35f);
            game.modelDrawer.drawHero(pose);
        }
        game.modelDrawer.drawOrb({0.0f, 3.2f, 0.0f}, 0.8f, sf::Color(255, 250, 210));
        return;
    }
    switch (game.screen)
    {
    case Screen::ChapterSelect:
        drawChapterFigure(game);
        break;
    case Screen::HeroSelect:
        drawHeroFigure(game);
        break;
    case Screen::StoryScene:
        if (!game.storyLines.empty())
            game.drawStoryCharacter(storySpeaker(game), {0.0f, 0.0f, 0.0f});
        break;
    case Screen::Credits:
    case Screen::Epilogue:
        game.modelDrawer.drawOrb({0.0f, 4.5f, 0.0f}, 1.2f, sf::Color(255, 250, 210));
        if (game.screen == Screen::Credits)
            drawCreditsCast(game);
        break;
    case Screen::MultiplayerMenu:
        drawPlayerHeroFigure(game);
        break;
    case Screen::Lobby:
    case Screen::MatchResults:
        drawLobbyFigures(game);
        break;
    default:
        break;
    }
}

} // namespace

void ZentTimewheel::drawMenuBackdrop(sf::Vector2u size, int era)
{
    // The stage is kept between frames and rebuilt only when the era changes. It must exist before
    // the figures are drawn, as makeBoss is given it.
    if (era != backdropEra)
    {
        backdrop = buildBackdropStage(era);
        backdropEra = era;
    }
    const DioramaCamera framing = dioramaCamera(screen, time, chapterAtCursor());
    // Comes before the lines that copy cameraView and cameraEye to the renderer and before
    // hidesSpeaker reads the eye, so that all of them use this frame's framing.
    placeCamera({0.0f, framing.height, 0.0f}, framing.yaw + pi, framing.distance, framing.pitch);
    renderer.view = cameraView;
    renderer.eye = cameraEye;
    renderer.beginFrame({0, 0, static_cast<int>(size.x), static_cast<int>(size.y)}, 1.0f);
    // The same height as the ground disc drawn below, far under the floating stage.
    modelDrawer.groundY = -14.0f;

    // These two screens leave out the platforms and the ground and draw the props with 9 in place
    // of the era, so only props and figures float there.
    if (screen == Screen::Credits || screen == Screen::Epilogue)
    {
        for (const Prop& prop : backdrop.props)
            modelDrawer.drawProp(prop, 9);
    }
    else
    {
        for (const Platform& platform : backdrop.platforms)
            modelDrawer.drawPlatform(platform, era);
        modelDrawer.part(meshes.disc, {0.0f, -14.0f, 0.0f}, {200.0f, 1.0f, 200.0f},
                         lerpColor(eraColour(era, 3), sf::Color(0, 0, 0, 255), 0.4f), true);
        for (const Prop& prop : backdrop.props)
        {
            if (screen == Screen::StoryScene && hidesSpeaker(prop, cameraEye))
                continue;
            modelDrawer.drawProp(prop, era);
        }
    }
    drawMenuFigures(*this);
}

// Tries the two fixed names first, then the heroes, then the bosses; the first exact match is
// drawn with its feet or base set from p and ends the search.
void ZentTimewheel::drawStoryCharacter(const std::string& name, Vec3 p)
{
    const double t = time;
    if (name == "Warden Ozz")
    {
        renderer.drawRingFigure(meshes, p + Vec3{0.0f, 2.3f, 0.0f}, 1.9f, t, 0.0f, 1.0f);
        modelDrawer.drawShadow(p, 1.2f, 0.25f);
        const FigureColours warm{sf::Color(255, 140, 40), sf::Color(255, 215, 120), sf::Color(150, 62, 12),
                                 sf::Color(255, 236, 190)};
        for (int i : {-1, 1})
        {
            const float side = static_cast<float>(i);
            // The two watchers stand 3.4 to either side and 2.6 behind the ring figure. Adding
            // side to the phase keeps them from bobbing together.
            const Vec3 q{p.x + 3.4f * side, p.y + 1.5f + 0.15f * static_cast<float>(std::sin(1.3f * t + side)), p.z - 2.6f};
            renderer.drawHypercube(meshes, q, 0.55f, 2.0f * side + 0.9f * t, warm, 0.6f * side, 1.0f, 200 + i, 1.0f);
            modelDrawer.drawShadow({q.x, p.y, q.z}, 0.45f, 0.2f);
        }
        return;
    }
    if (name == "Hunter Vex")
    {
        renderer.drawHypercube(meshes, p + Vec3{0.0f, 2.0f + 0.12f * static_cast<float>(std::sin(1.7f * t)), 0.0f}, 1.25f, 1.15f * t,
                               defaultFigureColours(), 0.0f, 1.0f, 66, 0.6f);
        modelDrawer.drawShadow(p, 0.9f, 0.25f);
        return;
    }
    const std::vector<Hero>& heroes = heroTable();
    for (std::size_t i = 0; i < heroes.size(); ++i)
    {
        if (heroes[i].name != name)
            continue;
        HeroPose pose;
        pose.hero = static_cast<int>(i);
        pose.position = p;
        pose.yaw = 0.3f * clockSin(0.8f * t);
        pose.squash = 0.03f * clockSin(6.0f * t);
        pose.time = t;
        pose.scale = 1.5f;
        modelDrawer.drawShadow(p, 0.75f, 0.35f);
        modelDrawer.drawHero(pose);
        return;
    }
    const std::vector<BossInfo>& bosses = bossTable();
    for (std::size_t j = 0; j < bosses.size(); ++j)
    {
        if (bosses[j].name != name)
            continue;
        const float lift = j == 19 ? 0.5f : 0.0f;
        Boss boss = makeBoss(static_cast<int>(j), backdrop);
        // Replaces the position makeBoss chose. Larger bosses stand further back, 3 units for each
        // unit of size, so one of size 2 is 6 units behind p.
        boss.position = {p.x, p.y + lift, p.z - 3.0f * bosses[j].size};
        boss.yaw = 0.0f;
        boss.state = BossMove;
        modelDrawer.drawBoss(boss, 0.0f);
        return;
    }
    // A name found in neither table still gets a figure, an orb in that speaker's colour.
    modelDrawer.drawOrb(p + Vec3{0.0f, 2.0f, 0.0f}, 1.0f, speakerColor(name));
}
