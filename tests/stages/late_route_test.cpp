// Where a run goes after stages 5, 6 and 7: the stage-clear sequence's last
// frame (100750) and the stage-5 secret reward, through the whole program.
#include "core/stage_state.h"
#include "enemies/enemy.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "shell/lifecycle.h"
#include "support/frontend_fixture.h"

namespace kltest {
namespace {

class LateRouteTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        dir_.Write("Music/staff.mp3", SilentWav(8000));
        StartGame();
    }
    // A stage whose boss has just been destroyed, with the tally at frame `from`.
    static void ClearedStage(int stage, int from) {
        StageEnd();
        StageNumber = stage;
        StageStart();
        StageClearFlag = 1;
        BossActive = 0;
        GoldCount = 0;
        MaxCombo = 0;
        FrameCounter = from - 1;
    }
    // Steps until the frame just run is f (f must lie ahead in this stage).
    static void StepTo(int f) {
        while (FrameCounter < f) {
            InvulnTimer = 100;
            headless::Step();
        }
    }
    // Runs frame 100750 and no more.
    static void MoveOnFrame() {
        FrameCounter = 100749;
        InvulnTimer = 100;
        headless::Step();
    }
};

struct RouteCase {
    int stage;
    float clearBonus;
    int easy;
    int64_t score;  // a score that is not a multiple of 5 tells a continue was used
    int nextStage;
    int mode;
};

TEST_F(LateRouteTest, FiveRewardsWithoutEasyOrContinueOpenStage7) {
    const RouteCase cases[] = {
        {5, 0, 0, 0, 6, 10},    {6, 5, 0, 1000, 7, 10}, {6, 7, 0, 0, 7, 10},    {6, 4, 0, 1000, 8, 11},
        {6, 5, 1, 1000, 8, 11}, {6, 5, 0, 1001, 8, 11}, {7, 5, 0, 1000, 8, 11}, {7, 0, 1, 3, 8, 11},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " rewards " << c.clearBonus << " easy " << c.easy
                                        << " score " << c.score);
        ClearedStage(c.stage, 100749);
        ClearBonusCount = c.clearBonus;
        EasyFlag = c.easy;
        Score = c.score;
        MoveOnFrame();
        EXPECT_EQ(StageNumber, c.nextStage);
        EXPECT_EQ(GameMode, c.mode);
        EXPECT_EQ(StageClearFlag, 0);
        EXPECT_EQ(FrameCounter, -64);
        EasyFlag = 0;
        GameMode = 10;
    }
}

TEST_F(LateRouteTest, Stage5SecretRewardNeedsExactlyOne) {
    for (int kills : {0, 1, 2}) {
        SCOPED_TRACE(kills);
        ClearedStage(5, 100560);
        SecretKills = static_cast<float>(kills);
        Bombs = 2;
        ClearBonusCount = 3;
        StepTo(100570);
        EXPECT_EQ(Bombs, kills == 1 ? 3 : 2);
        EXPECT_FLOAT_EQ(ClearBonusCount, kills == 1 ? 4 : 3);
    }
}

TEST_F(LateRouteTest, Stage7ClearLeadsToTheStaffRollAndBackToTheTitle) {
    ClearedStage(7, 100700);
    StepTo(100749);
    MoveOnFrame();
    ASSERT_EQ(GameMode, 11);
    ASSERT_EQ(StageNumber, 8);
    StepTo(2999);
    EXPECT_EQ(GameMode, 11);
    InvulnTimer = 100;
    headless::Step();
    // The title, where the game's score, the first in an empty table, asks for a name.
    EXPECT_EQ(GameMode, MODE_NAME_ENTRY);
    EXPECT_EQ(StageNumber, 0);
}

}  // namespace
}  // namespace kltest

namespace kltest {
namespace {

// The whole way out of the hidden stage: the true boss falls form by form (its
// health knocked to nothing whenever it can be hit), the stage clear tallies,
// the staff roll plays to its end and the title comes back.
TEST_F(LateRouteTest, TrueBossDefeatedLeadsThroughTheStaffRollToTheTitle) {
    StageEnd();
    StageNumber = 7;
    StageStart();
    StepTo(1500);
    ASSERT_EQ(BossActive, 1);
    int frames = 0;
    while (StageClearFlag == 0 && frames < 20000) {
        const int boss = BossSlot;
        if (EnemyTable.free[boss] == 0 && EnemyTable.hp[boss] > 0) EnemyTable.hp[boss] = 0;
        InvulnTimer = 100;
        headless::Step();
        ++frames;
    }
    ASSERT_EQ(StageClearFlag, 1) << "the true boss never fell";
    EXPECT_GE(FrameCounter, 99850);
    frames = 0;
    while (GameMode == 10 && frames < 2000) {
        InvulnTimer = 100;
        headless::Step();
        ++frames;
    }
    ASSERT_EQ(GameMode, 11);
    EXPECT_EQ(StageNumber, 8);
    frames = 0;
    while (GameMode == 11 && frames < 4000) {
        headless::Step();
        ++frames;
    }
    EXPECT_EQ(GameMode, MODE_NAME_ENTRY);  // the title, asking the new record's name
    EXPECT_EQ(frames, 3000 + 64);          // from -64 to the return at 3000
}

}  // namespace
}  // namespace kltest
