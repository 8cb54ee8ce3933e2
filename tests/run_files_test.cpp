// The files of a scenario run stay in the folders it was given: every name
// of ZENTTW_OUT is walked under the rule for links (not just the last), and
// a name in the folder that a link or another user's file holds is neither
// followed, read nor replaced. "Another user" needs root to make (chown); the
// rows that need one are skipped elsewhere, and the CI runs as root.
#include "core/game.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

constexpr uid_t strangerId = 65534;  // "nobody": a user the run is not
constexpr const char* strangerNeedsRoot = "only root can give a file to another user (the CI runs as root)";

std::string textOf(const fs::path& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text, '\0');
    return text;
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void makeFolder(const fs::path& path, mode_t mode)
{
    fs::create_directories(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Gives a file, a folder or a link (not what it points at) to `owner`.
void giveTo(const fs::path& path, uid_t owner)
{
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
}

// Starts a scenario run writing into `out`; its stderr lands in `message`.
bool startInto(ZentTimewheel& game, const std::string& out, std::string& message)
{
    const ScopedEnv env("ZENTTW_OUT", out);
    testing::internal::CaptureStderr();
    const bool started = game.init();
    message = testing::internal::GetCapturedStderr();
    return started;
}

std::size_t lineCount(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

// ZENTTW_OUT goes through a link and on past it ("/.", "/sub", "/x/.."): the
// link is followed only when it is ours or root's, and the folders missing
// past ours are made where it leads. Past another user's link the run does
// not start, makes no folder and writes nothing where it points.
TEST(RunPaths, ALinkOfAnotherUserAnywhereOnTheWayStopsTheRun)
{
    struct Row
    {
        const char* what;
        bool strangers;      // the link belongs to another user
        const char* after;   // what ZENTTW_OUT has after the link
        const char* logIn;   // where the log lands in the target when the run starts
    };
    const Row rows[] = {
        {"our link, then /.", false, "/.", ""},
        {"our link, then a folder to make", false, "/sub", "sub"},
        {"our link, then a folder and ..", false, "/inner/..", ""},
        {"our link, then folders to make, .. between", false, "/one/../two/three", "two/three"},
        {"another user's link, then /.", true, "/.", nullptr},
        {"another user's link, then a folder to make", true, "/sub", nullptr},
        {"another user's link, then two folders to make", true, "/sub/deeper", nullptr},
        {"another user's link, then a folder and ..", true, "/inner/..", nullptr},
        {"another user's link, then a trailing slash", true, "/", nullptr},
    };
    TempAppData appData;
    bool skipped = false;
    int number = 0;
    for (const Row& row : rows)
    {
        if (row.strangers && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        const fs::path root = fs::path(appData.path) / ("case" + std::to_string(number++));
        const fs::path target = root / "target";
        makeFolder(target / "inner", 0700);
        ASSERT_EQ(::chmod(target.c_str(), 0700), 0);
        std::ofstream(target / "log.txt") << "keep me\n";
        fs::create_directory_symlink(target, root / "link");
        if (row.strangers)
            giveTo(root / "link", strangerId);
        const std::string out = (root / "link").string() + row.after;

        ZentTimewheel game("masteryscreen");
        std::string message;
        const bool started = startInto(game, out, message);
        EXPECT_EQ(started, row.logIn != nullptr) << row.what << ": " << message;
        if (row.logIn != nullptr)
        {
            game.logLine("written");
            EXPECT_NE(textOf(target / row.logIn / "log.txt").find("written"), std::string::npos) << row.what;
            continue;
        }
        EXPECT_EQ(textOf(target / "log.txt"), "keep me\n") << row.what;
        EXPECT_EQ(namesIn(target), (std::set<std::string>{"inner", "log.txt"})) << row.what;
        EXPECT_NE(message.find(out), std::string::npos) << row.what << ": " << message;
        EXPECT_EQ(lineCount(message), 1u) << row.what << ": " << message;
    }
    if (skipped)
        GTEST_SKIP() << "the rows with another user's link: " << strangerNeedsRoot;
}

// ZENTTW_OUT goes up ("..") out of a folder: only out of one of ours or
// root's. Another user may move their folder elsewhere at any moment, so
// its ".." may lead anywhere they choose; the run does not start and makes
// nothing where it would have led.
TEST(RunPaths, GoingUpOutOfAnotherUsersFolderStopsTheRun)
{
    TempAppData appData;
    const fs::path base(appData.path);
    makeFolder(base / "ours", 0755);
    ZentTimewheel ours("masteryscreen");
    std::string message;
    ASSERT_TRUE(startInto(ours, (base / "ours" / ".." / "out1").string(), message)) << message;
    EXPECT_TRUE(fs::is_regular_file(base / "out1" / "log.txt"));
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder: " << strangerNeedsRoot;

    makeFolder(base / "theirs" / "inner", 0755);
    giveTo(base / "theirs", strangerId);
    for (const fs::path& out : {base / "theirs" / ".." / "out2", base / "theirs" / "inner" / ".." / ".." / "out2"})
    {
        ZentTimewheel refused("masteryscreen");
        EXPECT_FALSE(startInto(refused, out.string(), message)) << out;
        EXPECT_NE(message.find(out.string()), std::string::npos) << message;
        EXPECT_EQ(lineCount(message), 1u) << message;
        EXPECT_FALSE(fs::exists(base / "out2")) << out;
    }
}

// A name a shot is written under holds a link, or a file another user put in
// our sticky folder: the shot is not written there, the run fails with one
// line naming it, and what stood there is as it was (not replaced, its mode
// not taken: a stranger's 0666 file would have made our shot theirs to rewrite).
TEST(RunPaths, AShotNameHeldByALinkOrAnotherUsersFileIsRefused)
{
    TempAppData appData;
    bool skipped = false;
    for (const bool strangers : {false, true})
    {
        if (strangers && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        const fs::path out = fs::path(appData.path) / (strangers ? "sticky" : "plain");
        makeFolder(out, strangers ? 01777 : 0700);
        const fs::path shot = out / "shot.png";
        const fs::path elsewhere = fs::path(appData.path) / "elsewhere.png";
        std::ofstream(elsewhere) << "theirs";
        if (strangers)
        {
            std::ofstream(shot) << "theirs";
            ASSERT_EQ(::chmod(shot.c_str(), 0666), 0);
            giveTo(shot, strangerId);
        }
        else
        {
            fs::create_symlink(elsewhere, shot);
        }

        ZentTimewheel game("masteryscreen");
        std::string message;
        ASSERT_TRUE(startInto(game, out.string(), message)) << message;
        game.saveScreenshot("shot");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game.finishRun());
        message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(shot.string()), std::string::npos) << message;
        EXPECT_EQ(lineCount(message), 1u) << message;
        EXPECT_EQ(textOf(shot), "theirs");
        EXPECT_EQ(textOf(elsewhere), "theirs");
        EXPECT_EQ(fs::is_symlink(shot), !strangers);
    }
    if (skipped)
        GTEST_SKIP() << "the row with another user's file: " << strangerNeedsRoot;
}

// A run that died left temporaries of its shots in its folder: the next run
// in that folder removes those of its own that have lain there for minutes,
// and nothing else (a write in progress, another file's, another user's).
TEST(RunPaths, StartUpClearsTheRunsOwnOldTemporaries)
{
    struct Row
    {
        const char* name;
        bool old;
        bool strangers;
        bool kept;
    };
    const Row rows[] = {
        {"shot.png.tmp-4000-0", true, false, false},
        {"controls.txt.tmp-4000-3", true, false, false},
        {"shot.png.tmp-4000-1", false, false, true},
        {"notes.txt.tmp-4000-0", true, false, true},
        {"shot.png.tmp-4000", true, false, true},
        {"theirs.png.tmp-4000-0", true, true, true},
    };
    TempAppData appData;
    const fs::path out = fs::path(appData.path) / "out";
    makeFolder(out, 0700);
    const bool root = ::geteuid() == 0;
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(30);
    for (const Row& row : rows)
    {
        if (row.strangers && !root)
            continue;
        std::ofstream(out / row.name) << "stale";
        if (row.strangers)
            giveTo(out / row.name, strangerId);
        if (row.old)
            fs::last_write_time(out / row.name, longAgo);
    }

    ZentTimewheel game("masteryscreen");
    std::string message;
    ASSERT_TRUE(startInto(game, out.string(), message)) << message;
    for (const Row& row : rows)
    {
        if (!row.strangers || root)
        {
            EXPECT_EQ(fs::exists(out / row.name), row.kept) << row.name;
        }
    }
    if (!root)
        GTEST_SKIP() << "the row with another user's file: " << strangerNeedsRoot;
}

// The controls scenario writes its controls.txt in the folder opened at the
// start: with that folder's path turned into a link to another folder during
// the run, the other folder's controls.txt keeps what it held.
TEST(RunPaths, ControlsScenarioWritesInTheFolderOpenedAtTheStart)
{
    TempAppData appData;
    const fs::path base(appData.path);
    const fs::path out = base / "out";
    const fs::path moved = base / "moved";
    const fs::path victim = base / "victim";
    makeFolder(out, 0700);
    makeFolder(victim, 0700);
    std::ofstream(victim / "controls.txt") << "keep me\n";

    ZentTimewheel game("controls");
    std::string message;
    ASSERT_TRUE(startInto(game, out.string(), message)) << message;
    game.runScenarioControls();
    fs::rename(out, moved);
    fs::create_directory_symlink(victim, out);
    game.scenario.stepTime = 2.0f;
    game.runScenarioControls();

    EXPECT_EQ(textOf(victim / "controls.txt"), "keep me\n");
    EXPECT_NE(textOf(moved / "controls.txt").find("G"), std::string::npos);
    EXPECT_TRUE(game.finishRun());
}

// controls.txt is held by a link or by another user's file when the controls
// scenario starts: the bindings are not written there, the file stays as it
// was, and the run fails at its end with the save it could not make.
TEST(RunPaths, ControlsScenarioRefusesAFileThatIsNotItsOwn)
{
    TempAppData appData;
    bool skipped = false;
    for (const bool strangers : {false, true})
    {
        if (strangers && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        const fs::path out = fs::path(appData.path) / (strangers ? "sticky" : "plain");
        makeFolder(out, strangers ? 01777 : 0700);
        const fs::path file = out / "controls.txt";
        const fs::path elsewhere = fs::path(appData.path) / "elsewhere.txt";
        std::ofstream(elsewhere) << "keep me\n";
        if (strangers)
        {
            std::ofstream(file) << "keep me\n";
            giveTo(file, strangerId);
        }
        else
        {
            fs::create_symlink(elsewhere, file);
        }

        ZentTimewheel game("controls");
        std::string message;
        ASSERT_TRUE(startInto(game, out.string(), message)) << message;
        game.runScenarioControls();
        game.scenario.stepTime = 2.0f;
        game.runScenarioControls();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game.finishRun());
        message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_EQ(textOf(file), "keep me\n");
        EXPECT_EQ(textOf(elsewhere), "keep me\n");
        EXPECT_EQ(fs::is_symlink(file), !strangers);
    }
    if (skipped)
        GTEST_SKIP() << "the row with another user's file: " << strangerNeedsRoot;
}
