// The two fixed stages: the Hourkeep hub with its balcony and hidden Loom
// chamber, and the small disc the menus show in an era's colours.
#include "world/stages.hpp"

#include "core/random.hpp"

#include <cmath>
#include <random>

namespace
{
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;

// A float in [0, 1) from one output: (u >> 8) * 2^-24.
float unit(std::mt19937& rng)
{
    return randFloat(rng, 0.0f, 1.0f);
}

// addPlatform takes no height, so the thickness is set afterwards through the returned id.
int addSizedPlatform(Level& level, Vec3 pos, float sizeX, float sizeZ, float yaw, bool round, float halfHeight)
{
    const int id = level.addPlatform(pos, sizeX, sizeZ, yaw, round, KindStatic);
    level.platforms[static_cast<std::size_t>(id)].halfHeight = halfHeight;
    return id;
}

// Lays the balcony and the hidden Loom pieces out along one line from the plaza's centre.
// level.balconyDir must already be set, and bearing must be the same direction as an angle, or the
// long boxes would lie across the line.
void buildHubPlatforms(Level& level, float bearing)
{
    const Vec3 out = level.balconyDir;
    const Vec3 raised{0.0f, 2.5f, 0.0f};

    level.balconyPlatform = addSizedPlatform(level, out * 35.0f, 2.2f, 4.5f, bearing, false, 1.0f);
    level.platforms[static_cast<std::size_t>(level.balconyPlatform)].role = RoleBlock;
    level.loomStepPlatform = addSizedPlatform(level, out * 63.0f + raised, 4.5f, 4.5f, 0.0f, true, 1.0f);
    // The half-length of 21.5 around 89 makes the bridge run from 67.5, the far edge of the step
    // disc (63 + 4.5), to 110.5, a little inside the chamber that begins at 109.
    level.loomBridgePlatform = addSizedPlatform(level, out * 89.0f + raised, 1.7f, 21.5f, bearing, false, 0.5f);
    level.loomChamberPlatform = addSizedPlatform(level, out * 118.0f + raised, 9.0f, 9.0f, 0.0f, true, 1.6f);
    for (int id : {level.loomStepPlatform, level.loomBridgePlatform, level.loomChamberPlatform})
        level.platforms[static_cast<std::size_t>(id)].hidden = true;

    level.windStart = 67.5f;
    level.windEnd = 115.0f;
    level.multiStonePos = out * 115.0f + raised;
    level.loomEntryPos = out * 62.5f + raised;
    // The vector of cosine and negated sine is at right angles to the bearing, so the exit stands
    // 5 to the side of the line and still inside the chamber's radius of 9.
    level.loomExitPos = out * 120.0f + Vec3{std::cos(bearing), 0.0f, -std::sin(bearing)} * 5.0f + raised;
}

void addHubProps(Level& level, std::mt19937& rng)
{
    // Nineteen balconies; slot 9 is the unfinished walkway.
    for (int i = 0; i < 20; ++i)
    {
        // Slot 9 lies at 9.5 * Pi / 10 + Pi = 6.1261, the bearing buildHubStage gives the walkway.
        // It is skipped before a scale is drawn, so the gap uses up no random number.
        if (i == 9)
            continue;
        Prop prop;
        const float a = (static_cast<float>(i) + 0.5f) * Pi / 10.0f + Pi;
        prop.pos = Vec3{std::sin(a) * 28.5f, 0.0f, std::cos(a) * 28.5f};
        prop.kind = i % 3;
        prop.scale = 1.1f + 0.4f * unit(rng);
        prop.yaw = a;
        level.props.push_back(prop);
    }
    for (int i = 0; i < 10; ++i)
    {
        Prop prop;
        const float angle = TwoPi * unit(rng);
        const float distance = 7.0f + 9.0f * unit(rng);
        prop.pos = Vec3{std::cos(angle) * distance, 0.0f, std::sin(angle) * distance};
        // The draw stays below 1, so the cast yields 0, 1 or 2.
        prop.kind = static_cast<int>(3.0f * unit(rng));
        prop.scale = 0.7f + 0.4f * unit(rng);
        prop.yaw = 6.0f * unit(rng);
        level.props.push_back(prop);
    }
    // Distant landmarks, none in the view out over the balcony.
    for (int i = 0; i < 24; ++i)
    {
        Prop prop;
        const float angle = TwoPi * unit(rng);
        const float distance = 70.0f + 90.0f * unit(rng);
        prop.pos = Vec3{std::cos(angle) * distance, 40.0f * unit(rng) - 30.0f, std::sin(angle) * distance};
        prop.kind = static_cast<int>(3.0f * unit(rng));
        prop.scale = 4.0f + 8.0f * unit(rng);
        prop.yaw = 6.0f * unit(rng);
        prop.far = true;
        // A cosine above 0.8 is within about 37 degrees of the balcony's direction. The test comes
        // after the draws so that a dropped prop does not shift the values of those that follow.
        if (std::cos(angle) * level.balconyDir.x + std::sin(angle) * level.balconyDir.z > 0.8f)
            continue;
        level.props.push_back(prop);
    }
}

} // namespace

Level buildHubStage()
{
    Level level;
    level.chapter = 0;
    level.era = 4;

    const int plaza = addSizedPlatform(level, Vec3{}, 32.0f, 32.0f, 0.0f, true, 2.5f);
    level.startPlatform = plaza;
    level.hubRadius = 32.0f;
    level.route = {plaza, plaza};
    level.start = Vec3{};
    level.checkpoints.push_back(Pickup{Vec3{}, true});

    std::mt19937 rng(4242);
    const float bearing = 6.126106f;
    level.balconyDir = Vec3{std::sin(bearing), 0.0f, std::cos(bearing)};
    // Both helpers read balconyDir, so they come after it is set.
    buildHubPlatforms(level, bearing);
    addHubProps(level, rng);
    level.killHeight = -30.0f;
    return level;
}

Level buildBackdropStage(int era)
{
    Level level;
    level.era = era;
    addSizedPlatform(level, Vec3{}, 6.0f, 6.0f, 0.0f, true, 1.2f);

    const Prop near[3] = {
        {Vec3{-3.5f, 0.0f, 1.5f}, 0, 1.0f, 0.4f, false, false},
        {Vec3{3.8f, 0.0f, -1.0f}, 1, 1.1f, 1.3f, false, false},
        {Vec3{1.0f, 0.0f, -4.0f}, 2, 0.9f, 2.0f, false, false},
    };
    level.props.assign(near, near + 3);

    // Seeding by era makes the scenery differ between eras but repeat on later calls: era 4 starts
    // from 131.
    std::mt19937 rng(static_cast<std::uint32_t>(era * 31 + 7));
    for (int i = 0; i < 24; ++i)
    {
        Prop prop;
        const float angle = TwoPi * unit(rng);
        const float distance = 45.0f + 60.0f * unit(rng);
        // Heights run from -26 up to -2, so a far prop's position is below the disc's top at 0.
        const float y = 24.0f * unit(rng) - 26.0f;
        prop.kind = static_cast<int>(3.0f * unit(rng));
        prop.scale = 3.0f + 5.0f * unit(rng);
        prop.yaw = 6.0f * unit(rng);
        prop.pos = Vec3{std::cos(angle) * distance, y, std::sin(angle) * distance};
        prop.far = true;
        level.props.push_back(prop);
    }
    return level;
}
