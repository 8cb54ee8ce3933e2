// The special stage: its track geometry, the layout of each era's stage, the
// start from the ring and the per-frame run with its gates and the Era Shard.
// The 3D pass and the HUD belong to the frame render.
#include "play/shard_stage.hpp"

#include "core/game.hpp"
#include "core/maths.hpp"
#include "world/content.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{

constexpr float laneOffset = 2.4f;         // the three lanes sit at -2.4, 0 and 2.4
constexpr float sectionStart = 30.0f;      // first layout section
constexpr float sectionStep = 16.0f;       // track units between sections
constexpr float orbHeight = 0.6f;
constexpr float mineHeight = 0.5f;
constexpr float jumpSpeed = 11.0f;         // upward units per second of a jump
constexpr float stageGravity = 30.0f;
constexpr float steerSpeed = 9.0f;         // lateral units per second at full stick
constexpr float stunLength = 0.8f;
constexpr int mineOrbLoss = 8;

float lanePosition(int lane)
{
    return laneOffset * static_cast<float>(lane - 1);
}

// A draw of the stage's generator that is never zero.
std::uint32_t nonZeroDraw(std::mt19937& rng)
{
    std::uint32_t value = 0;
    while (value == 0)
        value = static_cast<std::uint32_t>(rng());
    return value;
}

// floor(n * value / 2^32): an index 0..n-1 from one draw.
int pickOf(std::uint32_t value, int n)
{
    return static_cast<int>((static_cast<std::uint64_t>(value) * static_cast<std::uint64_t>(n)) >> 32);
}

void addItem(SpecialStageRun& run, float distance, int lane, float height, bool mine)
{
    StageItem item;
    item.distance = distance;
    item.lateral = lanePosition(lane);
    item.height = height;
    item.mine = mine ? 1 : 0;
    run.items.push_back(item);
}

// One section of the layout at distance f: pattern and lane from two draws,
// and one more draw for the fifth pattern's mine.
void addSection(SpecialStageRun& run, std::mt19937& rng, float f, float mineChance)
{
    const int pattern = pickOf(nonZeroDraw(rng), 5);
    const int k = pickOf(nonZeroDraw(rng), 3);
    switch (pattern)
    {
    case 0:
        for (int i = 0; i < 5; ++i)
            addItem(run, f + 2.2f * static_cast<float>(i), k, orbHeight, false);
        break;
    case 1:
        for (int i = 0; i < 6; ++i)
            addItem(run, f + 2.0f * static_cast<float>(i), i % 3, orbHeight, false);
        break;
    case 2:
        for (int lane = 0; lane < 3; ++lane)
        {
            if (lane != k)
            {
                addItem(run, f + 2.0f, lane, mineHeight, true);
                continue;
            }
            for (int j = 0; j < 3; ++j)
                addItem(run, f + 2.0f * static_cast<float>(j), k, orbHeight, false);
        }
        break;
    case 3:
        // A mine with an arc of orbs over it to jump along.
        addItem(run, f + 3.0f, k, mineHeight, true);
        for (int i = 0; i < 5; ++i)
        {
            const float arc = 2.2f * std::sin(0.25f * pi * static_cast<float>(i));
            addItem(run, f + 1.5f * static_cast<float>(i), k, orbHeight + arc, false);
        }
        break;
    default:
    {
        for (int i = 0; i < 4; ++i)
            addItem(run, f + 2.5f * static_cast<float>(i), (k + i) % 3, orbHeight, false);
        const float u = static_cast<float>(static_cast<std::uint32_t>(rng()) >> 8) * (1.0f / 16777216.0f);
        if (mineChance > u)
            addItem(run, f + 11.0f, (k + 1) % 3, mineHeight, true);
        break;
    }
    }
}

}  // namespace

Vec3 trackCentre(float s)
{
    return Vec3{28.0f * std::sin(0.012f * s) + 7.0f * std::sin(0.031f * s + 1.0f), 5.0f * std::sin(0.019f * s), s};
}

TrackFrame trackFrame(float s)
{
    TrackFrame frame;
    frame.tangent = normalize(trackCentre(s + 0.5f) - trackCentre(s - 0.5f));
    frame.right = normalize(Vec3{-frame.tangent.z, 0.0f, frame.tangent.x});
    frame.up = cross(frame.right, frame.tangent);
    return frame;
}

Vec3 trackPoint(float s, float lateral, float height)
{
    const TrackFrame frame = trackFrame(s);
    return trackCentre(s) + frame.right * lateral + frame.up * (height + 0.15f);
}

SpecialStageRun buildSpecialStage(int era)
{
    SpecialStageRun run;
    run.era = era;
    std::mt19937 rng(static_cast<std::uint32_t>(era * 977 + 5));
    const float mineChance = static_cast<float>(era) * 0.04f + 0.25f;
    for (float f = sectionStart; f < run.trackLength - 20.0f; f += sectionStep)
        addSection(run, rng, f, mineChance);

    // Each gate asks for a share of the orbs placed before it: 50, 55 and 60 %
    // in era 0, one point more per era.
    for (int n = 1; n <= specialGateCount; ++n)
    {
        const float at = run.trackLength * static_cast<float>(n) / 3.0f;
        int placed = 0;
        for (const StageItem& item : run.items)
            if (item.mine == 0 && item.distance < at)
                ++placed;
        const float share = 0.45f + 0.05f * static_cast<float>(n) + 0.01f * static_cast<float>(era);
        run.gateDistance[static_cast<std::size_t>(n - 1)] = at;
        run.gateRequired[static_cast<std::size_t>(n - 1)] = static_cast<int>(share * static_cast<float>(placed));
    }
    return run;
}

float specialStageSpeed(const SpecialStageRun& run)
{
    const float speed = 17.0f + 9.0f * std::min(run.distance / run.trackLength, 1.0f);
    return run.stunTime > 0.0f ? speed * 0.6f : speed;
}

void ZentTimewheel::startSpecialStage()
{
    const Vec3 standing = activeCharacter->state.position;
    specialStage = buildSpecialStage(std::clamp(level.era, 0, eraCount - 1));
    specialStage.savedPosition = standing;
    switchScreen(Screen::SpecialStage);
    playMusic("special");
    playSound(Sfx::RisingBlip, 1.5f);
}

// The stage is over: the ring is spent either way and the hero stands where
// it entered, briefly safe, with the chapter's music again.
void ZentTimewheel::endSpecialStage()
{
    level.ringUsed = true;
    switchScreen(Screen::Play);
    CharacterState& p = activeCharacter->state;
    p.position = specialStage.savedPosition + Vec3{0.0f, 0.3f, 0.0f};
    p.velocity = Vec3{};
    p.hurtTime = 1.5f;
    playMusic(arenaFights.arenaFight ? "boss" : "verse" + std::to_string(level.era));
}

// Steering, jumping and the orbs and mines the hero touches (steps 5 to 7).
void ZentTimewheel::updateSpecialRunner(float dt)
{
    SpecialStageRun& run = specialStage;
    run.lateral = std::clamp(run.lateral + input.moveX * steerSpeed * dt, -specialLaneLimit, specialLaneLimit);
    if (input.jumpPressed && run.height <= 0.0f)
    {
        run.verticalSpeed = jumpSpeed;
        playSound(Sfx::RisingBlip, 1.0f);
    }
    run.verticalSpeed -= stageGravity * dt;
    run.height = std::max(run.height + run.verticalSpeed * dt, 0.0f);
    if (run.height == 0.0f)
        run.verticalSpeed = std::max(run.verticalSpeed, 0.0f);

    for (StageItem& item : run.items)
    {
        if (item.taken || std::fabs(item.distance - run.distance) > 1.0f ||
            std::fabs(item.lateral - run.lateral) > 0.95f || std::fabs(item.height - (run.height + 0.6f)) > 1.0f)
            continue;
        item.taken = true;
        if (item.mine != 0)
        {
            run.stunTime = stunLength;
            screenFlash = 0.25f;
            run.orbs = std::max(run.orbs - mineOrbLoss, 0);
            playSound(Sfx::FallingBuzz, 1.0f);
        }
        else
        {
            run.orbs += 1;
            playSound(Sfx::TwoToneChime, 1.0f);
        }
    }
}

// A gate lets the hero through with enough orbs; the third wins the era's
// shard, which a saved game writes to its slot at once.
void ZentTimewheel::updateSpecialGates()
{
    SpecialStageRun& run = specialStage;
    if (run.gateIndex >= specialGateCount || run.distance < run.gateDistance[static_cast<std::size_t>(run.gateIndex)])
        return;
    if (run.orbs < run.gateRequired[static_cast<std::size_t>(run.gateIndex)])
    {
        run.leaving = true;
        run.exitTimer = 2.5f;
        run.message = "Not enough orbs... the gate stays shut.";
        run.messageTime = 2.5f;
        playSound(Sfx::RefusalBuzz, 1.0f);
        return;
    }
    run.gateIndex += 1;
    playSound(Sfx::Arpeggio, 1.0f);
    run.message = run.gateIndex < specialGateCount ? "Gate " + std::to_string(run.gateIndex) + " passed!" : "";
    run.messageTime = 2.0f;
    if (run.gateIndex < specialGateCount)
        return;

    run.won = true;
    run.exitTimer = 4.0f;
    const int bit = 1 << run.era;
    if (usesSaveSlot())
    {
        progress().eraShards |= bit;
        writeProgress();
    }
    else
    {
        noSaveShards |= bit;
    }
    playSound(Sfx::TriangleArpeggio, 1.0f);
    run.message = "You got the Era Shard of " + eraTable()[static_cast<std::size_t>(run.era)].name + "!";
    run.messageTime = 4.0f;
}

void ZentTimewheel::updateSpecialStage(float dt)
{
    SpecialStageRun& run = specialStage;
    if (input.pausePressed && run.exitTimer <= 0.0f)
    {
        run.leaving = true;
        run.exitTimer = 0.5f;
    }
    countDown(run.messageTime, dt);
    countDown(screenFlash, dt);

    // Ending: a lost run freezes; a won one keeps steering without moving on.
    if (run.exitTimer > 0.0f)
    {
        run.exitTimer -= dt;
        if (run.exitTimer <= 0.0f)
        {
            endSpecialStage();
            return;
        }
        if (!run.won)
            return;
    }

    countDown(run.stunTime, dt);
    if (run.exitTimer <= 0.0f)
        run.distance += specialStageSpeed(run) * dt;
    updateSpecialRunner(dt);
    if (run.exitTimer <= 0.0f)
        updateSpecialGates();
}
