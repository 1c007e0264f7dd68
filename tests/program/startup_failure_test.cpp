// The game itself refuses to start without a usable resource pack, says why
// in the log and exits with status 1.
#include <cstdlib>
#include <string>

#include "support/program_harness.h"

namespace {

class StartupFailureTest : public ProgramTest {
protected:
    // A one-entry pack made the way the build makes it, with the zip tool.
    void MakePack(const char* password) {
        dir.Write("readme.txt", "a pack entry long enough to be read whole");
        const std::string cmd = "cd " + dir.path() + " && zip -q -P " + password + " orvalde.dat readme.txt";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Runs the game for at most one frame; its exit status.
    int RunGame() {
        Engine_SetFrameHook([](int frame) { return frame <= 1; });
        const int status = GameMain();
        Engine_SetFrameHook(nullptr);
        return status;
    }
    std::string Log() { return dir.Read("kestrelune.log"); }
};

TEST_F(StartupFailureTest, NoPackExitsWithTheMessage) {
    EXPECT_EQ(RunGame(), 1);
    const std::string log = Log();
    EXPECT_NE(log.find("Kestrelune cannot start: The resource pack orvalde.dat in " + dir.path() + " was not found."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Start the game from the folder that holds orvalde.dat"), std::string::npos) << log;
}

TEST_F(StartupFailureTest, TruncatedPackExitsWithTheMessage) {
    MakePack(KESTRELUNE_PACK_PASSWORD);
    const std::string bytes = dir.Read("orvalde.dat");
    dir.Write("orvalde.dat", bytes.substr(0, bytes.size() - 10));
    EXPECT_EQ(RunGame(), 1);
    const std::string log = Log();
    EXPECT_NE(log.find("orvalde.dat in " + dir.path() + " is damaged or cut short."), std::string::npos) << log;
    EXPECT_NE(log.find("Replace it with a fresh copy"), std::string::npos) << log;
}

TEST_F(StartupFailureTest, WrongPasswordPackExitsWithTheMessage) {
    MakePack("notthepassword");
    EXPECT_EQ(RunGame(), 1);
    const std::string log = Log();
    EXPECT_NE(log.find("does not belong to this build of the game (its password does not match)"), std::string::npos)
        << log;
}

TEST_F(StartupFailureTest, GoodPackStartsAndEndsWithStatusZero) {
    MakePack(KESTRELUNE_PACK_PASSWORD);
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(Log().find("cannot start"), std::string::npos);
}

TEST_F(StartupFailureTest, RunnerStillPlaysWithoutAPack) {
    Start();
    Step(3);
    EXPECT_FALSE(ended);
}

// Started in a folder that was deleted: the README's message, not a missing
// pack "in .", and status 1 from the game and from the runner alike.
TEST_F(StartupFailureTest, DeletedWorkingFolderIsSaidAsSuch) {
    MakePack(KESTRELUNE_PACK_PASSWORD);
    for (const bool runner : {false, true}) {
        SCOPED_TRACE(runner ? "runner" : "game");
        const std::string gone = dir.path() + "/gone";
        std::filesystem::create_directories(gone);
        ScopedChdir into(gone);
        std::filesystem::remove(gone);
        testing::internal::CaptureStderr();
        int status = 0;
        if (runner) {
            ReplayOptions o;
            o.workdir = ".";
            o.frames = 5;
            std::ostringstream out, err;
            status = RunReplay(o, out, err);
        } else {
            status = RunGame();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1);
        EXPECT_NE(said.find("Cannot start: the working directory cannot be found (was it deleted?)"), std::string::npos)
            << said;
        EXPECT_EQ(said.find("was not found"), std::string::npos) << said;
        ResetAllGameState();
    }
}

}  // namespace
