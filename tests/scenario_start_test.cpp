// Start-up of a scenario run: an output folder that cannot be made ends the
// start-up with a failure (and a message), never a silent run without a log.
#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// Starts a scenario run writing into `out`; true when it started. Its stderr
// lands in `message`.
bool startInto(const std::string& out, std::string& message)
{
    ::setenv("ZENTTW_OUT", out.c_str(), 1);
    ZentTimewheel game("masteryscreen");
    testing::internal::CaptureStderr();
    const bool started = game.init();
    message = testing::internal::GetCapturedStderr();
    ::unsetenv("ZENTTW_OUT");
    return started;
}
} // namespace

TEST(ScenarioStart, OutputFolderThatCannotBeMadeFailsStartUp)
{
    TempAppData appData;
    // A plain file stands where a folder of the path should be.
    const std::filesystem::path blocker = std::filesystem::path(appData.path) / "a-file";
    std::ofstream(blocker) << "not a folder\n";
    const std::string out = (blocker / "out").string();

    std::string message;
    EXPECT_FALSE(startInto(out, message));
    EXPECT_NE(message.find(out), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_FALSE(std::filesystem::exists(blocker / "out"));
}

// The output folder is there but its log.txt cannot be made (a folder holds
// the name): start-up fails with one line on stderr, so main exits with 1.
TEST(ScenarioStart, LogThatCannotBeOpenedFailsStartUp)
{
    TempAppData appData;
    const std::filesystem::path out = std::filesystem::path(appData.path) / "out";
    std::filesystem::create_directories(out / "log.txt");

    std::string message;
    EXPECT_FALSE(startInto(out.string(), message));
    EXPECT_NE(message.find((out / "log.txt").string()), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}
