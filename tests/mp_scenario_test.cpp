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
#include <fstream>

#include <sys/stat.h>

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
