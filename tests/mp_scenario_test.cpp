// The "mp" scenario's helpers: the instance's role from ZENTTW_MP, the mode
// list, the mode names both ways and the invite hand-over file, whose folder
// is checked and opened once, as the output folder is.
#include "draw_log_fixture.hpp"
#include "mp/net/session.hpp"
#include "scenario/mp_scenario.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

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

namespace
{

// A host at the start of the "mp" scenario, its code file in a folder of the
// test's private save folder.
class MpCodeFileTest : public DrawLogTest
{
protected:
    std::filesystem::path base{appData.path};

    static std::string textOf(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        std::string text;
        std::getline(in, text, '\0');
        return text;
    }

    // Starts the host and, while the run goes on, hands the code over.
    void hostHandsOver(const std::string& codePath)
    {
        game.startMpScenario("host", codePath);
        game.mpSession.code = "ZENT-ABC-DEFG";
        if (game.running)
            game.waitForLobby(codePath);
    }
};

} // namespace

// Anyone may write in the code file's folder: the host stops with a failure
// and hands nothing over there (a stranger could have swapped the code or
// planted a link).
TEST_F(MpCodeFileTest, FolderOthersMayWriteInStopsTheRun)
{
    const std::filesystem::path shared = base / "shared";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string codePath = (shared / "mpcode.txt").string();

    testing::internal::CaptureStderr();
    hostHandsOver(codePath);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(game.running);
    EXPECT_TRUE(game.runFailed);
    EXPECT_FALSE(std::filesystem::exists(codePath));
    EXPECT_NE(message.find(shared.string()), std::string::npos) << message;
}

// The folder is renamed and a link to another folder put in its place after
// the run started: the code lands in the folder opened at the start, and the
// other folder's file keeps what it held.
TEST_F(MpCodeFileTest, CodeGoesIntoTheFolderOpenedAtTheStart)
{
    const std::filesystem::path work = base / "work";
    const std::filesystem::path moved = base / "moved";
    const std::filesystem::path victim = base / "victim";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(victim);
    std::ofstream(victim / "mpcode.txt") << "keep me";
    const std::string codePath = (work / "mpcode.txt").string();

    game.startMpScenario("host", codePath);
    ASSERT_TRUE(game.running);
    std::filesystem::rename(work, moved);
    std::filesystem::create_directory_symlink(victim, work);
    game.mpSession.code = "ZENT-ABC-DEFG";
    game.waitForLobby(codePath);

    EXPECT_EQ(textOf(moved / "mpcode.txt"), "ZENT-ABC-DEFG");
    EXPECT_EQ(textOf(victim / "mpcode.txt"), "keep me");
    EXPECT_FALSE(saveIsWaiting(codePath));
}

namespace
{

constexpr uid_t strangerId = 65534;  // "nobody": a user the run is not
constexpr const char* strangerNeedsRoot = "only root can give a file to another user (the CI runs as root)";

} // namespace

// ZENTTW_CODEFILE goes through a link on its way ("<link>/./mpcode.txt"):
// the link is followed only when it is ours or root's. Past another user's
// link neither the host writes its code nor the joiner reads one.
TEST_F(MpCodeFileTest, ALinkOfAnotherUserOnTheWayStopsTheRun)
{
    const std::filesystem::path target = base / "target";
    std::filesystem::create_directories(target);
    ASSERT_EQ(::chmod(target.c_str(), 0700), 0);
    std::filesystem::create_directory_symlink(target, base / "ours");
    const std::string throughOurs = (base / "ours").string() + "/./mpcode.txt";
    hostHandsOver(throughOurs);
    EXPECT_TRUE(game.running);
    EXPECT_EQ(textOf(target / "mpcode.txt"), "ZENT-ABC-DEFG");
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's link: " << strangerNeedsRoot;

    std::filesystem::create_directory_symlink(target, base / "theirs");
    ASSERT_EQ(::lchown((base / "theirs").c_str(), strangerId, strangerId), 0);
    for (const char* role : {"host", "join"})
    {
        for (const char* after : {"/./mpcode.txt", "/mpcode.txt/../mpcode.txt", "/sub/../mpcode.txt"})
        {
            const std::string codePath = (base / "theirs").string() + after;
            ZentTimewheel other("unit");
            testing::internal::CaptureStderr();
            other.startMpScenario(role, codePath);
            const std::string message = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(other.running) << role << after;
            EXPECT_TRUE(other.runFailed) << role << after;
            EXPECT_NE(message.find("another user"), std::string::npos) << role << after << ": " << message;
            EXPECT_EQ(textOf(target / "mpcode.txt"), "ZENT-ABC-DEFG") << role << after;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(target / "sub"));
}

// In a sticky folder others may add files to (as /tmp), the code file's name
// is held by a link or by a file another user planted: the joiner does not
// join with that code and the host neither removes nor replaces it; either
// stops failed with one line naming the file. The joiner does not read a
// file of ours with a second name either: on a system that lets users link
// to others' files, another user could have given it that name.
TEST_F(MpCodeFileTest, ACodeFileThatIsNotOursIsNeitherReadNorReplaced)
{
    enum class Plant
    {
        Link,
        SecondName,
        StrangersFile,
    };
    struct Row
    {
        Plant plant;
        const char* role;
    };
    const Row rows[] = {
        {Plant::Link, "join"},          {Plant::Link, "host"},          {Plant::SecondName, "join"},
        {Plant::StrangersFile, "join"}, {Plant::StrangersFile, "host"},
    };
    bool skipped = false;
    int number = 0;
    for (const Row& row : rows)
    {
        if (row.plant == Plant::StrangersFile && ::geteuid() != 0)
        {
            skipped = true;
            continue;
        }
        const std::string what = std::string(row.role) + " " + std::to_string(static_cast<int>(row.plant));
        const std::filesystem::path elsewhere = base / ("elsewhere" + std::to_string(number) + ".txt");
        std::ofstream(elsewhere) << "ZENT-EVIL-CODE\n";
        const std::filesystem::path sticky = base / ("sticky" + std::to_string(number++));
        std::filesystem::create_directories(sticky);
        ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
        const std::filesystem::path code = sticky / "mpcode.txt";
        switch (row.plant)
        {
        case Plant::Link:
            std::filesystem::create_symlink(elsewhere, code);
            break;
        case Plant::SecondName:
            std::filesystem::create_hard_link(elsewhere, code);
            break;
        case Plant::StrangersFile:
            std::ofstream(code) << "ZENT-EVIL-CODE\n";
            ASSERT_EQ(::lchown(code.c_str(), strangerId, strangerId), 0);
            break;
        }

        // The host clears the name at its start; the joiner reads it later.
        ZentTimewheel run("unit");
        testing::internal::CaptureStderr();
        run.startMpScenario(row.role, code.string());
        if (run.running)
        {
            run.mpSession.code = "ZENT-ABC-DEFG";
            run.scenario.stepTime = 1.0f;
            if (std::string(row.role) == "join")
                run.joinFromCodeFile(code.string());
            else
                run.waitForLobby(code.string());
        }
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(run.codeEntry.empty()) << what;
        EXPECT_FALSE(run.running) << what;
        EXPECT_TRUE(run.runFailed) << what;
        EXPECT_NE(message.find(code.string()), std::string::npos) << what << ": " << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << what << ": " << message;
        EXPECT_EQ(textOf(code), "ZENT-EVIL-CODE\n") << what;
        EXPECT_EQ(std::filesystem::is_symlink(code), row.plant == Plant::Link) << what;
        EXPECT_EQ(textOf(elsewhere), "ZENT-EVIL-CODE\n") << what;
    }
    if (skipped)
        GTEST_SKIP() << "the rows with another user's file: " << strangerNeedsRoot;
}
