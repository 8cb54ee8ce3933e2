// Start-up of a scenario run: an output folder that cannot be made, that
// another user could put links in or that is another user's link, and a log
// that is not a plain file of the run's own end the start-up with a failure
// (and a message), never a silent run without a log, a hang, or a write
// through someone else's link. The folder opened at start-up keeps the run's
// files whatever is done to its path later.
#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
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
        EXPECT_EQ(folderRisk(row.facts), row.risk) << row.what;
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
    FolderHandle folder;
    EXPECT_EQ(prepareOutputFolder(out.string(), folder), "");
    EXPECT_TRUE(folder.isOpen());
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

namespace
{

constexpr uid_t strangerId = 65534;  // "nobody": a user the run is not
constexpr const char* strangerNeedsRoot = "only root can give a file to another user (the CI runs as root)";

// Makes `path` a folder with exactly `mode`, whatever the umask.
void makeFolder(const std::filesystem::path& path, mode_t mode)
{
    std::filesystem::create_directories(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

} // namespace

// What stands as log.txt in a folder the check accepts: the run does not
// start, says so in one line naming the log, and leaves the file as it was
// (a pipe nobody reads would have held the run forever).
TEST(ScenarioStart, LogThatIsNotAPlainFileOfOursFailsStartUp)
{
    enum class Plant
    {
        PipeWithReader,
        PipeWithoutReader,
        StrangersFile,
    };
    struct Row
    {
        const char* what;
        Plant plant;
        mode_t folderMode;
    };
    const Row rows[] = {
        {"a pipe somebody reads", Plant::PipeWithReader, 0700},
        {"a pipe nobody reads", Plant::PipeWithoutReader, 0700},
        {"another user's file in a sticky folder", Plant::StrangersFile, 01777},
        {"another user's file in a folder our group may write in", Plant::StrangersFile, 0775},
    };
    TempAppData appData;
    bool skipped = false;
    int number = 0;
    for (const Row& row : rows)
    {
        if (row.plant == Plant::StrangersFile && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        const std::filesystem::path out = std::filesystem::path(appData.path) / ("out" + std::to_string(number++));
        makeFolder(out, row.folderMode);
        ASSERT_EQ(::chown(out.c_str(), ::geteuid(), ::getegid()), 0);
        const std::filesystem::path log = out / "log.txt";
        int reader = -1;
        switch (row.plant)
        {
        case Plant::PipeWithReader:
        case Plant::PipeWithoutReader:
            ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
            if (row.plant == Plant::PipeWithReader)
                reader = ::open(log.c_str(), O_RDONLY | O_NONBLOCK);
            break;
        case Plant::StrangersFile:
            std::ofstream(log) << "keep me\n";
            ASSERT_EQ(::chown(log.c_str(), strangerId, strangerId), 0);
            break;
        }

        std::string message;
        EXPECT_FALSE(startInto(out.string(), message)) << row.what;
        if (reader >= 0)
            ::close(reader);
        EXPECT_NE(message.find(log.string()), std::string::npos) << row.what << ": " << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << row.what << ": " << message;
        if (std::filesystem::is_regular_file(log))
        {
            EXPECT_EQ(textOf(log), "keep me\n") << row.what;
        }
    }
    if (skipped)
        GTEST_SKIP() << "the rows with another user's file: " << strangerNeedsRoot;
}

// The old log has a second name of the player's own (a backup made with
// cp -al, in the output folder or beside it): the run starts, its log is a
// new file, and the other name keeps the old log untouched, in a closed
// folder and in a sticky one alike.
TEST(ScenarioStart, LogWithASecondNameOfOursGivesWayToANewLog)
{
    TempAppData appData;
    int number = 0;
    for (const mode_t folderMode : {mode_t{0700}, mode_t{01777}})
    {
        const std::filesystem::path out = std::filesystem::path(appData.path) / ("out" + std::to_string(number++));
        makeFolder(out, folderMode);
        const std::filesystem::path log = out / "log.txt";
        const std::filesystem::path backup = out / "log-backup.txt";
        std::ofstream(log) << "the last run\n";
        ::chmod(log.c_str(), 0640);
        std::filesystem::create_hard_link(log, backup);

        std::string message;
        EXPECT_TRUE(startInto(out.string(), message)) << folderMode << ": " << message;
        EXPECT_EQ(textOf(backup), "the last run\n") << folderMode;
        struct stat made{};
        struct stat kept{};
        ASSERT_EQ(::stat(log.c_str(), &made), 0);
        ASSERT_EQ(::stat(backup.c_str(), &kept), 0);
        EXPECT_NE(made.st_ino, kept.st_ino) << folderMode;
        EXPECT_EQ(kept.st_nlink, 1u) << folderMode;
        EXPECT_EQ(made.st_mode & 0777 & ~0640u, 0u) << folderMode << ": the new log grants more than the old";
    }
}

// ZENTTW_OUT names a link (or a link to a link): the run follows it only
// when every link on the way is the user's own or root's; another user's link
// could send the run's files anywhere, so the run does not start and writes
// nothing where it points.
TEST(ScenarioStart, OutputFolderLinkIsFollowedOnlyWhenOursOrRoots)
{
    struct Row
    {
        const char* what;
        std::vector<uid_t> linkOwners;  // the link ZENTTW_OUT names first, then the one it points at...
        bool starts;
    };
    const uid_t self = ::geteuid();
    const Row rows[] = {
        {"our own link", {self}, true},
        {"our link to our link", {self, self}, true},
        {"another user's link", {strangerId}, false},
        {"our link to another user's link", {self, strangerId}, false},
    };
    TempAppData appData;
    bool skipped = false;
    int number = 0;
    for (const Row& row : rows)
    {
        const bool needsStranger =
            std::any_of(row.linkOwners.begin(), row.linkOwners.end(), [self](uid_t owner) { return owner != self; });
        if (needsStranger && self != 0)
        {
            skipped = true;
            continue;
        }
        const std::filesystem::path root = std::filesystem::path(appData.path) / ("case" + std::to_string(number++));
        const std::filesystem::path target = root / "target";
        makeFolder(target, 0700);
        // The links are made from the last (next to the folder) to the first.
        std::filesystem::path pointsAt = target;
        for (std::size_t i = row.linkOwners.size(); i-- > 0;)
        {
            const std::filesystem::path link = root / ("link" + std::to_string(i));
            std::filesystem::create_directory_symlink(pointsAt, link);
            ASSERT_EQ(::lchown(link.c_str(), row.linkOwners[i], row.linkOwners[i]), 0);
            pointsAt = link;
        }

        std::string message;
        EXPECT_EQ(startInto(pointsAt.string(), message), row.starts) << row.what << ": " << message;
        EXPECT_EQ(std::filesystem::exists(target / "log.txt"), row.starts) << row.what;
        if (!row.starts)
        {
            EXPECT_NE(message.find(pointsAt.string()), std::string::npos) << row.what << ": " << message;
        }
    }
    if (skipped)
        GTEST_SKIP() << "the rows with another user's link: " << strangerNeedsRoot;
}

// The output folder is renamed and a link to another folder put in its place
// after start-up: every shot and the log still land in the folder opened at
// start-up, and the file of the same name in the other folder keeps what it held.
TEST(ScenarioStart, FolderSwappedForALinkAfterStartUpKeepsTheRunsFiles)
{
    TempAppData appData;
    const std::filesystem::path base(appData.path);
    const std::filesystem::path out = base / "out";
    const std::filesystem::path moved = base / "moved";
    const std::filesystem::path victim = base / "victim";
    makeFolder(out, 0700);
    makeFolder(victim, 0700);
    std::ofstream(victim / "shot0.png") << "keep me\n";

    ScopedEnv env("ZENTTW_OUT", out.string());
    ZentTimewheel game("masteryscreen");
    ASSERT_TRUE(game.init());
    std::filesystem::rename(out, moved);
    std::filesystem::create_directory_symlink(victim, out);
    constexpr int shots = 5;
    for (int shot = 0; shot < shots; ++shot)
        game.saveScreenshot("shot" + std::to_string(shot));
    game.logLine("after the swap");
    EXPECT_TRUE(game.finishRun());

    for (int shot = 0; shot < shots; ++shot)
        EXPECT_TRUE(std::filesystem::is_regular_file(moved / ("shot" + std::to_string(shot) + ".png"))) << shot;
    EXPECT_EQ(textOf(victim / "shot0.png"), "keep me\n");
    std::size_t inVictim = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(victim))
        ++inVictim;
    EXPECT_EQ(inVictim, 1u);
    EXPECT_NE(textOf(moved / "log.txt").find("after the swap"), std::string::npos);
}

// A new run's log is a new file: whoever opened the last one keeps only the
// last run's lines, also after its owner has closed it to others; the new
// log keeps the mode its owner gave the old one, and a first log gets the
// usual mode.
TEST(RunLogFile, ANewRunsLinesNeverReachTheLastLogsReaders)
{
    TempAppData appData;
    const std::string path = appData.path + "/log.txt";
    const mode_t mask = ::umask(022);
    {
        RunLog first;
        ASSERT_TRUE(first.open(path));
        first.writeLine("first run");
    }
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    const int reader = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    {
        RunLog second;
        ASSERT_TRUE(second.open(path));
        second.writeLine("second run");
    }
    ::umask(mask);
    std::string seen(64, '\0');
    const ssize_t got = ::pread(reader, seen.data(), seen.size(), 0);
    ::close(reader);
    seen.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    EXPECT_EQ(seen, "first run\n");
    EXPECT_EQ(textOf(path), "second run\n");
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
