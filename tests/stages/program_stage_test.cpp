// Stage scripts inside the whole program: the first calls of a stage, and
// the runner's clock aid that skips a timeline to a frame.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/stage_state.h"
#include "enemies/enemy.h"
#include "playfield/layers.h"
#include "shell/game_state.h"
#include "support/program_harness.h"
#include "tools/replay/replay.h"

namespace {

class StageProgramTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        WritePictures();
        Start();
    }
};

TEST_F(StageProgramTest, FirstScriptCallSeesMinus63AndTheSceneIsBuiltOnce) {
    ToTitle();
    Press(13);
    Press(13);
    Engine_SetKey(13, true);
    for (int i = 0; i < 60 && GameMode != 10; ++i) Step();
    Engine_SetKey(13, false);
    ASSERT_EQ(GameMode, 10);
    ASSERT_EQ(StageNumber, 1);
    // The ship select's frame set the clock to -64; the next frame's call sees -63.
    ASSERT_EQ(FrameCounter, -64);
    Step();
    EXPECT_EQ(FrameCounter, -63);
    EXPECT_EQ(LayerCount, 0);
    Step();
    EXPECT_EQ(FrameCounter, -62);
    EXPECT_EQ(LayerCount, 40);
    Step(70);
    EXPECT_EQ(LayerCount, 40);
    // Frame 0's Dart is on the field.
    int darts = 0;
    for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i) darts += EnemyTable.free[i] == 0 && EnemyTable.type[i] == 1;
    EXPECT_GE(darts, 1);
}

std::string RunWithClock(const std::string& dir, int stage, int clock, int frames) {
    const std::string input = dir + "/input.txt";
    std::ofstream(input) << "300 301 ENTER\n340 341 ENTER\n380 381 ENTER\n";
    ReplayOptions o;
    o.workdir = dir;
    o.frames = frames;
    o.inputFile = input;
    o.hasSeed = true;
    o.seed = 3;
    o.printState = true;
    o.stage = stage;
    o.clock = clock;
    return RunReplayInProcess(o);
}

TEST(StageClockAid, SkipsToTheBossArrival) {
    TempDir d;
    const std::string report = RunWithClock(d.path(), 1, 4950, 700);
    EXPECT_NE(report.find("StageNumber=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("BossActive=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("LayerCount=40\n"), std::string::npos) << report;
}

TEST(StageClockAid, AStageClearClockRunsTheSequenceIntoTheNextStage) {
    TempDir d;
    const std::string report = RunWithClock(d.path(), 2, 99850, 1500);
    EXPECT_NE(report.find("StageNumber=3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("StageClearFlag=0\n"), std::string::npos) << report;
}

}  // namespace
