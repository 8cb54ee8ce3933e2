// The "mp" scenario's helpers: the instance's role from ZENTTW_MP, the mode
// list, the mode names both ways and the invite hand-over file.
#include "mp/net/session.hpp"
#include "scenario/mp_scenario.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MpScenario, OnlyExactlyJoinJoins)
{
    const struct
    {
        const char* value;
        const char* role;
    } cases[] = {
        {"join", "join"}, {nullptr, "host"}, {"", "host"}, {"JOIN", "host"}, {"join ", "host"}, {"host", "host"},
    };
    for (const auto& c : cases)
    {
        ScopedEnv env("ZENTTW_MP", c.value);
        EXPECT_EQ(scenarioMpRole(), c.role) << (c.value ? c.value : "(unset)");
    }
}

TEST(MpScenario, ModeListKeepsEmptyPiecesButNoTrailingOne)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(splitModeList("race,together"), (List{"race", "together"}));
    EXPECT_EQ(splitModeList("battle,,attack,"), (List{"battle", "", "attack"}));
    EXPECT_EQ(splitModeList(",battle"), (List{"", "battle"}));
    EXPECT_EQ(splitModeList(""), List{});
}

TEST(MpScenario, ModeNamesBothWays)
{
    EXPECT_EQ(modeFromName("battle"), mp::modeBattle);
    EXPECT_EQ(modeFromName("attack"), mp::modeAttackRace);
    EXPECT_EQ(modeFromName("race"), mp::modeRace);
    for (const char* other : {"together", "", "Battle", "chess"})
        EXPECT_EQ(modeFromName(other), mp::modeTogether) << other;
    for (const int mode : {mp::modeTogether, mp::modeRace, mp::modeBattle, mp::modeAttackRace})
        EXPECT_EQ(modeFromName(logModeName(mode)), mode) << mode;
}

TEST(MpScenario, CodeFileIsTheVariableOrBesideTheOutputFolder)
{
    {
        ScopedEnv env("ZENTTW_CODEFILE", nullptr);
        EXPECT_EQ(codeFilePath("/runs/a/out"), "/runs/a/out/../mpcode.txt");
    }
    ScopedEnv env("ZENTTW_CODEFILE", "/tmp/code.txt");
    EXPECT_EQ(codeFilePath("/runs/a/out"), "/tmp/code.txt");
}
