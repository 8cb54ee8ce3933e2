// Start-up of a scenario run: an output folder that cannot be made, or that
// another user could put links in, and a log that cannot be opened in place
// end the start-up with a failure (and a message), never a silent run without
// a log or a write through someone else's link.
#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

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

namespace
{

struct FolderCase
{
    const char* what;
    FolderFacts facts;
    FolderRisk risk;
};

// Reads a whole small file.
std::string textOf(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text, '\0');
    return text;
}

} // namespace

// The run is user 1000 in group 1000 throughout.
TEST(OutputFolder, RefusesFoldersOthersCouldPutLinksIn)
{
    const FolderCase cases[] = {
        {"private", {1000, 1000, 0700, 1000, 1000}, FolderRisk::None},
        {"readable by all", {1000, 1000, 0755, 1000, 1000}, FolderRisk::None},
        {"writable by our own group", {1000, 1000, 0775, 1000, 1000}, FolderRisk::None},
        {"writable by a shared group", {1000, 100, 0775, 1000, 1000}, FolderRisk::OthersWrite},
        {"writable by all", {1000, 1000, 0777, 1000, 1000}, FolderRisk::OthersWrite},
        {"writable by all, sticky, ours", {1000, 1000, 01777, 1000, 1000}, FolderRisk::None},
        {"another user's, private", {1001, 1000, 0700, 1000, 1000}, FolderRisk::OtherOwner},
        {"root's /tmp: sticky, another user's", {0, 0, 01777, 1000, 1000}, FolderRisk::OtherOwner},
        {"root's /tmp for root", {0, 0, 01777, 0, 0}, FolderRisk::None},
    };
    for (const FolderCase& row : cases)
        EXPECT_EQ(outputFolderRisk(row.facts), row.risk) << row.what;
}

// log.txt links to another file: the run does not start, and the file
// linked to keeps what it held.
TEST(ScenarioStart, LogThatIsALinkFailsStartUpAndIsNotFollowed)
{
    TempAppData appData;
    const std::filesystem::path out = std::filesystem::path(appData.path) / "out";
    std::filesystem::create_directories(out);
    const std::filesystem::path target = std::filesystem::path(appData.path) / "not-ours.txt";
    std::ofstream(target) << "keep me\n";
    std::filesystem::create_symlink(target, out / "log.txt");

    std::string message;
    EXPECT_FALSE(startInto(out.string(), message));
    EXPECT_NE(message.find((out / "log.txt").string()), std::string::npos) << message;
    EXPECT_EQ(textOf(target), "keep me\n");
}

// A folder all may write in is refused, unless it is sticky and ours; the
// refusal names the folder in one line.
TEST(ScenarioStart, FolderOthersMayWriteInFailsStartUp)
{
    TempAppData appData;
    const std::filesystem::path out = std::filesystem::path(appData.path) / "shared";
    std::filesystem::create_directories(out);
    ASSERT_EQ(::chmod(out.c_str(), 0777), 0);

    std::string message;
    EXPECT_FALSE(startInto(out.string(), message));
    EXPECT_NE(message.find(out.string()), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_FALSE(std::filesystem::exists(out / "log.txt"));

    ASSERT_EQ(::chmod(out.c_str(), 01777), 0);
    EXPECT_EQ(prepareOutputFolder(out.string()), "");
}

TEST(ScenarioStart, FolderOfAnotherUserFailsStartUp)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    TempAppData appData;
    const std::filesystem::path out = std::filesystem::path(appData.path) / "theirs";
    std::filesystem::create_directories(out);
    ASSERT_EQ(::chown(out.c_str(), 65534, 65534), 0);

    std::string message;
    EXPECT_FALSE(startInto(out.string(), message));
    EXPECT_NE(message.find(out.string()), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(out / "log.txt"));
}
