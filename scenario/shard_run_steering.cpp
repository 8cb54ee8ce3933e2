// The runner's steering through the shard stage for the "special" run. It looks
// ahead by playing the next moments of the run in its head, once for each
// lane with and without a jump, and takes the choice that gathers the most
// orbs for the fewest mines. Reads the run record only.
#include "core/game.hpp"
#include "play/shard_stage.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float laneWidth = 2.4f;      // between lane centres
constexpr float stepTime = 1.0f / 60.0f;
constexpr int lookAheadSteps = 48;     // 0.8 s: longer than one jump
constexpr int firstLaneSteps = 10;     // the plan's first lane, then its second
constexpr float minePenalty = 10.0f;   // a mine costs 8 orbs and slows the run
constexpr float nextOrbBonus = 0.5f;   // lined up with the next orb after the look-ahead
constexpr float jumpCost = 0.05f;      // a needless jump only loses freedom

// The stage's own rules for one step of the runner, as the run update plays
// them: speed, steering toward a lane, the jump arc and what it touches.
struct Runner
{
    float distance = 0.0f;
    float lateral = 0.0f;
    float height = 0.0f;
    float verticalSpeed = 0.0f;
    float stunTime = 0.0f;
};

float runSpeed(const Runner& runner, float trackLength)
{
    const float speed = 17.0f + 9.0f * std::min(runner.distance / trackLength, 1.0f);
    return runner.stunTime > 0.0f ? speed * 0.6f : speed;
}

float steerToward(float lane, float lateral)
{
    return std::clamp((lane - lateral) * 1.5f, -1.0f, 1.0f);
}

bool touches(const StageItem& item, const Runner& runner)
{
    return std::fabs(item.distance - runner.distance) <= 1.0f && std::fabs(item.lateral - runner.lateral) <= 0.95f &&
           std::fabs(item.height - (runner.height + 0.6f)) <= 1.0f;
}

// Plays the look-ahead for one choice and scores it.
float scoreChoice(const SpecialStageRun& run, const std::vector<int>& near, float firstLane, float lane, bool jump)
{
    Runner runner{run.distance, run.lateral, run.height, run.verticalSpeed, run.stunTime};
    std::vector<bool> taken(near.size(), false);
    float score = jump ? -jumpCost : 0.0f;
    for (int step = 0; step < lookAheadSteps; ++step)
    {
        runner.stunTime = std::max(runner.stunTime - stepTime, 0.0f);
        runner.distance += runSpeed(runner, run.trackLength) * stepTime;
        const float goal = step < firstLaneSteps ? firstLane : lane;
        runner.lateral = std::clamp(runner.lateral + steerToward(goal, runner.lateral) * 9.0f * stepTime,
                                    -specialLaneLimit, specialLaneLimit);
        if (step == 0 && jump && runner.height <= 0.0f)
            runner.verticalSpeed = 11.0f;
        runner.verticalSpeed -= 30.0f * stepTime;
        runner.height = std::max(runner.height + runner.verticalSpeed * stepTime, 0.0f);
        if (runner.height == 0.0f)
            runner.verticalSpeed = std::max(runner.verticalSpeed, 0.0f);
        for (std::size_t i = 0; i < near.size(); ++i)
        {
            const StageItem& item = run.items[static_cast<std::size_t>(near[i])];
            if (taken[i] || !touches(item, runner))
                continue;
            taken[i] = true;
            if (item.mine != 0)
            {
                score -= minePenalty;
                runner.stunTime = 0.8f;
            }
            else
            {
                score += 1.0f;
            }
        }
    }
    // Lined up for what comes after the look-ahead.
    for (std::size_t i = 0; i < near.size(); ++i)
    {
        const StageItem& item = run.items[static_cast<std::size_t>(near[i])];
        if (!taken[i] && item.mine == 0 && item.distance > runner.distance + 1.0f &&
            std::fabs(item.lateral - lane) < 0.95f)
        {
            score += nextOrbBonus;
            break;
        }
    }
    return score;
}
}  // namespace

void ZentTimewheel::steerSpecialStage()
{
    const SpecialStageRun& run = specialStage;
    // Items within reach of the look-ahead and a little beyond.
    std::vector<int> near;
    for (std::size_t i = 0; i < run.items.size(); ++i)
    {
        const float ahead = run.items[i].distance - run.distance;
        if (!run.items[i].taken && ahead > -1.5f && ahead < 36.0f)
            near.push_back(static_cast<int>(i));
    }
    float bestLane = run.lateral;
    bool bestJump = false;
    float bestScore = -1e9f;
    const bool onTrack = run.height <= 0.0f;
    for (float lane : {-laneWidth, 0.0f, laneWidth})
    {
        for (float then : {-laneWidth, 0.0f, laneWidth})
        {
            for (bool jump : {false, true})
            {
                if (jump && !onTrack)
                    continue;
                const float score = scoreChoice(run, near, lane, then, jump);
                // Ties go to the lane nearest the runner, then to staying down.
                const bool better = score > bestScore + 1e-4f ||
                                    (std::fabs(score - bestScore) <= 1e-4f &&
                                     std::fabs(lane - run.lateral) < std::fabs(bestLane - run.lateral) - 1e-4f);
                if (better)
                {
                    bestScore = score;
                    bestLane = lane;
                    bestJump = jump;
                }
            }
        }
    }
    input.moveY = 0.0f;
    input.moveX = steerToward(bestLane, run.lateral);
    if (bestJump)
    {
        input.jumpPressed = true;
        input.jumpHeld = true;
    }
}
