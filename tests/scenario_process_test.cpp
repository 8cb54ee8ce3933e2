// The scenario run's huge-page restart happens only where the restarted
// process can be the game with the tunable in force, and never twice.
#include "core/scenario_process.hpp"

#include <gtest/gtest.h>

namespace
{

struct RestartCase
{
    const char* what;
    RestartFacts facts;
    bool restarts;
};

} // namespace

TEST(HugePageRestart, OnlyWhereTheRestartedRunCanBeTheGameWithTheTunable)
{
    const RestartCase cases[] = {
        {"a plain first start", {false, true, false, false}, true},
        // glibc strips the tunable of a process with more rights, so the
        // restarted run would look like a first start again and again.
        {"more rights", {true, true, false, false}, false},
        {"more rights, marked", {true, true, true, false}, false},
        // /proc/self/exe is the loader, which would start without the game.
        {"started through the loader", {false, false, false, false}, false},
        // The mark alone stops a second restart, whatever became of the tunable.
        {"the restarted run, its tunable dropped", {false, true, true, false}, false},
        {"the caller chose the tunable", {false, true, false, true}, false},
        {"the restarted run with its tunable", {false, true, true, true}, false},
        {"through the loader, more rights", {true, false, false, false}, false},
    };
    for (const RestartCase& row : cases)
        EXPECT_EQ(restartsForHugePages(row.facts), row.restarts) << row.what;
}
