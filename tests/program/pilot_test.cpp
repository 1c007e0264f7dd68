// The runner's pilot: it steps out of an aimed bullet's path, fires at an
// enemy lined up above it, and lets the results panel run on its own.
#include <algorithm>
#include <cmath>

#include "core/settings.h"
#include "core/slot_table.h"
#include "core/statehash.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "playfield/bomb_hyper.h"
#include "playfield/player.h"
#include "playfield/shots.h"
#include "shell/lifecycle.h"
#include "support/program_harness.h"
#include "tools/replay/pilot.h"
#include "tools/replay/replay.h"

namespace {

// Plays the real program frame by frame with the pilot choosing the keys, then checks the ship,
// the enemies and the keys held. PilotFrame comes before Step, so that its keys are in place when
// the frame runs. ToQuietPlay brings the game to an empty field, and the loops keep clearing
// enemies or bullets so that a single threat or target remains. Two further groups check the
// runner's arguments and its progress report without starting the program.
class PilotTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The pilot and the keep-lives helper remember things between frames, and tests in one
        // process would otherwise inherit them.
        ResetPilot();
        ResetKeepLives();
    }
    // In play with the lead-in over and the field empty.
    void ToQuietPlay() {
        Start();
        StartGame();
        while (FrameCounter < 0 || DeathFlag || RespawnFlag) Step();
        Empty();
    }
    void Empty() {
        ClearEnemyTable();
        ClearBulletTable();
    }
    // Asks the engine for the key's state, so it sees what is pressed now, even before a Step has
    // run.
    bool KeyHeld(int binding) { return EngineInterface->Input_GetKeyState(KeyBindings[binding]); }
};

TEST_F(PilotTest, StepsOutOfTheWayOfASingleAimedBullet) {
    ToQuietPlay();
    const float startX = PlayerX;
    float furthest = 0;
    // A round bullet of radius 5 (texture 0, row 32) straight down at the ship.
    ASSERT_GE(SpawnBullet(0, 0, 32, 16, 16, PlayerX, PlayerY - 160, 1, 1, 180, 0.5f, 5, 0, 255), 0);
    int hits = 0;
    for (int f = 0; f < 60; ++f) {
        PilotFrame();
        Step();
        // Enemies that the stage brings in are removed each frame, since their bullets would also
        // make the pilot move. The bullet under test is left alone.
        ClearEnemyTable();
        if (HitPending > 0) ++hits;
        // Keeps the largest distance seen, as the ship may have come back by the last frame.
        furthest = std::max(furthest, std::fabs(PlayerX - startX));
    }
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(DeathCount, 0);
    EXPECT_GT(furthest, 5.0f) << "the ship never left the bullet's path";
}

// The counterpart of the dodge: the same bullet without PilotFrame must hit, otherwise zero hits
// above would prove nothing.
TEST_F(PilotTest, TheSameBulletHitsAShipThatStaysPut) {
    ToQuietPlay();
    ASSERT_GE(SpawnBullet(0, 0, 32, 16, 16, PlayerX, PlayerY - 160, 1, 1, 180, 0.5f, 5, 0, 255), 0);
    bool hit = false;
    for (int f = 0; f < 60 && !hit; ++f) {
        Step();
        ClearEnemyTable();
        hit = HitPending > 0;
    }
    EXPECT_TRUE(hit);
}

TEST_F(PilotTest, FiresAtAnEnemyInLineAndDamagesIt) {
    ToQuietPlay();
    const int e = SpawnEnemy(35, 84, 0, 32, 36, PlayerX, PlayerY - 200, 1, 1, 0, 0.7f, 0, 0, 5000, 255);
    ASSERT_GE(e, 0);
    EnemyTable.intangible[e] = 0;  // entered, as its behaviour would make it
    // Asks for a decision before a frame has run, while the enemy is still straight above. Laser
    // or rapid fire will do, but there must be no sideways move and no bomb.
    const PilotDecision d = PilotDecide();
    EXPECT_TRUE(d.laser || d.rapid);
    EXPECT_EQ(d.dx, 0) << "already lined up";
    EXPECT_FALSE(d.bomb);
    for (int f = 0; f < 40; ++f) {
        PilotFrame();
        Step();
        // With no bullets left to dodge, the pilot has no cause to leave the enemy's column.
        ClearBulletTable();
    }
    EXPECT_TRUE(KeyHeld(4) || KeyHeld(5));
    EXPECT_GT(CountSlotsInUse(ShotTable), 0);
    EXPECT_LT(EnemyTable.hp[e], 5000.0f);
}

TEST_F(PilotTest, LetsTheResultsPanelRunOnIntoTheNextStage) {
    ToQuietPlay();
    FrameCounter = 99850;
    StageClearFlag = 1;
    int frames = 0;
    // The limit of 1200 frames makes a panel that never ends fail on the stage number instead of
    // hanging.
    while (StageNumber == 1 && frames < 1200) {
        PilotFrame();
        // Checked between PilotFrame and Step, so a key pressed for even one frame is caught.
        for (int b = 0; b < 8; ++b) EXPECT_FALSE(KeyHeld(b)) << "binding " << b << " at " << FrameCounter;
        Step();
        ++frames;
    }
    EXPECT_EQ(StageNumber, 2);
    EXPECT_EQ(GameMode, 10);
    EXPECT_EQ(PauseState, 0);
}

TEST_F(PilotTest, PressesNothingBackAtTheTitle) {
    ToQuietPlay();
    for (int f = 0; f < 5; ++f) {
        PilotFrame();
        Step();
    }
    ReturnToTitle(false);
    Step();
    ASSERT_LE(GameMode, 6);
    PilotFrame();  // lets go of what it held in play
    for (int b = 0; b < 8; ++b) EXPECT_FALSE(KeyHeld(b));
    // The release happens once, on leaving play. If PilotFrame let go of the keys on each title
    // frame, it would undo this press.
    Engine_SetKey(KeyBindings[2], true);  // a key of the runner's script
    for (int f = 0; f < 3; ++f) PilotFrame();
    EXPECT_TRUE(KeyHeld(2));
}

}  // namespace

namespace {

TEST_F(PilotTest, KeepLivesRestoresTheStageStartLivesButTheDeathCounts) {
    ToQuietPlay();
    // Must come before the first KeepLivesFrame, which remembers this 0 as the value to restore.
    // With no lives to spare, a death that was not made good would open the continue menu.
    Lives = 0;
    KeepLivesFrame();  // the stage's start value is taken here
    // Turned off so that the reported hit costs a life instead of setting off a bomb.
    AutoBombSetting = 0;
    ReportPlayerHit();
    for (int f = 0; f < 40; ++f) {
        KeepLivesFrame();
        Step();
        ASSERT_EQ(PauseState, 0) << "the continue menu opened at frame " << f;
    }
    EXPECT_EQ(DeathCount, 1);
    EXPECT_EQ(Lives, 0);
    EXPECT_EQ(Bombs, 3);
}

TEST(PilotArgs, PilotKeepLivesAndExpectClears) {
    ReplayOptions o;
    std::string error;
    ASSERT_TRUE(ParseReplayArgs(
        {"--workdir", "d", "--frames", "5", "--pilot", "--keep-lives", "--expect-clears", "2-6"}, o, error))
        << error;
    EXPECT_TRUE(o.pilot);
    EXPECT_TRUE(o.keepLives);
    EXPECT_EQ(o.expectFirst, 2);
    EXPECT_EQ(o.expectLast, 6);
    // In turn: a reversed range, a stage below 1, a single number without a range, and an end past
    // the last stage. Each gets fresh options, so nothing parsed earlier carries over.
    for (const char* bad : {"6-2", "0-3", "3", "1-8"}) {
        ReplayOptions r;
        EXPECT_FALSE(ParseReplayArgs({"--workdir", "d", "--frames", "5", "--expect-clears", bad}, r, error)) << bad;
    }
}

TEST(PilotArgs, ProgressCheckNamesTheStageReached) {
    StageProgress p;
    // Stage 1 has both its boss and its clear, but stage 2 has a boss frame and no clear frame. Of
    // the stages 1 to 6 asked for, the message must therefore name stage 2 and how far into it the
    // run got.
    p.bossFrame[1] = 100;
    p.clearFrame[1] = 200;
    p.bossFrame[2] = 300;
    p.lastStage = 2;
    p.lastStageFrame = 4321;
    const std::string failure = CheckProgress(p, 1, 6, 9000);
    EXPECT_NE(failure.find("stage 2: boss not cleared"), std::string::npos) << failure;
    EXPECT_NE(failure.find("stage frame 4321"), std::string::npos) << failure;
}

}  // namespace
