// Scenarios that enter a chapter and check one feature of chapter play,
// leaving log lines behind. Called once per frame by the post-frame hook.
#include "core/game.hpp"
#include "scenario/run_log.hpp"

#include <string>

namespace
{
// Seconds one step of "moves" may take before the run gives up.
constexpr float movesStepLimit = 20.0f;

std::string flag(bool value)
{
    return value ? "1" : "0";
}
}  // namespace

// "moves": at full mastery, a jump, the double jump in the air, then two
// spins in the air for the ground pound, and the landing.
void ZentTimewheel::runScenarioMoves()
{
    const CharacterState& p = localPlayers[0].state;
    const float t = scenario.stepTime;
    switch (scenario.step)
    {
    case 0:
        currentSave = -1;
        hero = 0;
        loadMastery();
        masteryXp[0] = 100000;
        enterChapter(0, 0);
        logLine("lv " + std::to_string(p.masteryLevel) + " hearts " + std::to_string(p.hearts) + "/" +
                std::to_string(p.maxHearts) + " shield " + flag(p.shield));
        setStep(scenario, 1);
        break;
    case 1:
        if (t > 1.0f && p.grounded)
        {
            scenario.pressMove = 1;
            setStep(scenario, 2);
        }
        break;
    case 2:
        if (t > 0.25f)
        {
            logLine("vy before " + formatFixed(p.velocity.y));
            scenario.pressMove = 1;
            setStep(scenario, 3);
        }
        break;
    case 3:
        if (t > 0.05f)
        {
            logLine("vy after " + formatFixed(p.velocity.y) + " doubleJumped " + flag(p.airDashUsed));
            scenario.pressMove = 2;
            setStep(scenario, 4);
        }
        break;
    case 4:
        if (t > 0.1f)
        {
            scenario.pressMove = 2;
            setStep(scenario, 5);
        }
        break;
    case 5:
        if (t > 0.05f)
        {
            logLine("pound " + flag(p.groundPounding) + " vy " + formatFixed(p.velocity.y));
            setStepKeepTime(scenario, 6);
        }
        break;
    case 6:
        if (p.grounded)
        {
            logLine("landed, pound " + flag(p.groundPounding));
            running = false;
        }
        break;
    default:
        break;
    }
    if (running && scenario.stepTime > movesStepLimit)
    {
        logLine("TIMEOUT step " + std::to_string(scenario.step));
        running = false;
    }
}
