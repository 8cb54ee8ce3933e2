// Start-up of a scenario run: an output folder that cannot be made ends the
// start-up with a failure (and a message), never a silent run without a log.
#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(ScenarioStart, OutputFolderThatCannotBeMadeFailsStartUp)
{
    TempAppData appData;
    // A plain file stands where a folder of the path should be.
    const std::filesystem::path blocker = std::filesystem::path(appData.path) / "a-file";
    std::ofstream(blocker) << "not a folder\n";
    const std::string out = (blocker / "out").string();
    ::setenv("ZENTTW_OUT", out.c_str(), 1);

    ZentTimewheel game("masteryscreen");
    testing::internal::CaptureStderr();
    const bool started = game.init();
    const std::string message = testing::internal::GetCapturedStderr();
    ::unsetenv("ZENTTW_OUT");

    EXPECT_FALSE(started);
    EXPECT_NE(message.find(out), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_FALSE(std::filesystem::exists(blocker / "out"));
}
