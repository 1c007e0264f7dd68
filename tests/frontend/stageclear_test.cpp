// Stage clear: fade, panel, count-down, no-miss bonus, secret rewards and the
// move to the next stage.
#include "frontend/stageclear.h"
#include "support/stages_fixture.h"

namespace kltest {
namespace {

// Runs the stage-clear sequence headless, frame by frame, and checks its effect on the music, the
// panel, the score, the rewards and the stage number. SetUp puts the game globals at stage 1 with
// nothing earned; a test then changes the few it needs and calls Clear, whose successive ranges
// carry one sequence forward. Clear runs only while StageClearFlag is 1, so a finished sequence
// gets no further frames.
class StageClearTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        StageNumber = 1;
        StageClearFlag = 1;
        GoldCount = 0;
        MaxCombo = 0;
        DeathCount = 0;
        Score = 0;
        Bombs = 2;
        Lives = 2;
        ClearBonusCount = 0;
        EasyFlag = 0;
        SecretKills = 0;
    }
    // The sequence on frames from..to, as the render callback runs it.
    void Clear(int from, int to) {
        for (int f = from; f <= to && StageClearFlag == 1; ++f) {
            FrameCounter = f;
            EngineInterface->Gfx_EndScene();
            EngineInterface->Gfx_BeginScene();
            StageClearFrame();
        }
    }
    // Counts every one-shot Play in the log, whatever the sound, so another unlooped sound in the
    // same frames would raise the number.
    static int GetBombSounds() {
        int n = 0;
        for (const headless::AudioEvent& e : headless::AudioLog()) n += e.op == headless::AudioEvent::Play && !e.loop;
        return n;
    }
    // A quad whose top-left corner lies at (x, y): the icon, drawn from its corner.
    static bool QuadAt(float x, float y) {
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.v[0].x == x && q.v[0].y == y) return true;
        return false;
    }
};

TEST_F(StageClearTest, MusicFadesThenTheResultsMusicStarts) {
    BgmVolume = 60;
    PlayMusic("Music/music1.ogg", 60);
    const HCHANNEL stage = BgmChannel;
    Clear(99900, 99900);
    EXPECT_EQ(headless::ChannelVolume(stage), 60);
    // The fade is linear over 100 frames, 0.6 a frame from 60: 30 is left after 50 frames and 0
    // after 100.
    Clear(99901, 99950);
    EXPECT_EQ(headless::ChannelVolume(stage), 30);
    Clear(99951, 100000);
    EXPECT_EQ(headless::ChannelVolume(stage), 0);
    Clear(100001, 100091);
    EXPECT_NE(BgmChannel, stage);
    EXPECT_TRUE(headless::ChannelPlaying(BgmChannel));
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), 60);
}

// The panel moves five pixels a frame: -239 first, -239 + 49 x 5 = 6 on the fiftieth frame, then
// 11, where it stays.
TEST_F(StageClearTest, PanelSlidesDownInFiftyFrames) {
    Clear(100091, 100091);
    EXPECT_TRUE(QuadAt(183, -239));
    Clear(100092, 100140);
    EXPECT_TRUE(QuadAt(183, 6));
    Clear(100141, 100141);
    EXPECT_TRUE(QuadAt(183, 11));
    Clear(100142, 100200);
    EXPECT_TRUE(QuadAt(183, 11));
}

TEST_F(StageClearTest, ItemsAndComboCountDownAndArePaid) {
    GoldCount = 120;
    MaxCombo = 75;
    // Each count falls in 50 whole steps: 120 / 50 truncates to 2 and 75 / 50 to 1, which leaves
    // 20 and 25 to be cleared at the end.
    Clear(100091, 100269);
    EXPECT_FLOAT_EQ(GoldShown, 120 - 50 * 2);
    Clear(100270, 100270);
    EXPECT_FLOAT_EQ(GoldShown, 0);
    Clear(100271, 100369);
    EXPECT_FLOAT_EQ(ComboShown, 75 - 50 * 1);
    // The remainder is not left on the panel: it ends showing what is paid.
    Clear(100370, 100400);
    EXPECT_FLOAT_EQ(ComboShown, 0);
    // A death keeps the no-miss bonus out, so the score is just 12000 + 75000 = 87000.
    DeathCount = 1;
    Clear(100401, 100750);
    EXPECT_EQ(Score, 120 * 100 + 75 * 1000);
}

TEST_F(StageClearTest, ADeathRemovesTheNoMissBonusForLaterStages) {
    StageNumber = 2;
    Clear(100091, 100750);
    // The bonus fits the cube of the stage number times 100000: 8 for stage 2, and 216 for the
    // 21600000 of stage 6.
    EXPECT_EQ(Score, 8 * 100000);
    EXPECT_EQ(StageNumber, 3);
    DeathCount = 1;
    // The move to stage 3 cleared the flag; without this Clear would run nothing.
    StageClearFlag = 1;
    Clear(100091, 100750);
    EXPECT_EQ(Score, 8 * 100000);
    EXPECT_EQ(StageNumber, 4);
}

TEST_F(StageClearTest, StageFourWithExactlyEighteenGivesOnlyTheSecondBomb) {
    StageNumber = 4;
    SecretKills = 18;
    Clear(100091, 100700);
    EXPECT_EQ(Bombs, 3);
    EXPECT_FLOAT_EQ(ClearBonusCount, 0);
    EXPECT_EQ(GetBombSounds(), 1);
    EXPECT_TRUE(QuadAt(250, 380));
    EXPECT_FALSE(QuadAt(299, 380));
    EXPECT_FALSE(QuadAt(350, 380));
}

TEST_F(StageClearTest, StageFourWithSixteenGivesNothing) {
    StageNumber = 4;
    SecretKills = 16;
    Clear(100091, 100749);
    EXPECT_EQ(Bombs, 2);
    EXPECT_EQ(GetBombSounds(), 0);
    EXPECT_FALSE(QuadAt(250, 380));
}

TEST_F(StageClearTest, BombsAtSixStaySixButTheSoundAndIconCome) {
    StageNumber = 1;
    SecretKills = 2.7f;  // truncated: 2
    Bombs = 6;
    Clear(100091, 100600);
    EXPECT_EQ(Bombs, 6);
    // The reward still counts when no bomb could be added, so a full stock loses nothing here.
    EXPECT_FLOAT_EQ(ClearBonusCount, 1);
    EXPECT_EQ(GetBombSounds(), 1);
    EXPECT_TRUE(QuadAt(299, 380));
}

TEST_F(StageClearTest, StageThreeRewardIsALife) {
    StageNumber = 3;
    SecretKills = 10;
    Clear(100091, 100600);
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(Bombs, 2);
    EXPECT_FLOAT_EQ(ClearBonusCount, 1);
}

TEST_F(StageClearTest, MoveOnEmptiesLayersAndEffectsAndStartsTheNextStage) {
    AddBackgroundLayer(34, 0, 0, 10, 10, 0, 0, 0, 0, 0, 1);
    SpawnEffect(5, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0.5f, 1, 255, 255, 255, 255, 0, 0);
    Clear(100091, 100750);
    EXPECT_EQ(LayerCount, 0);
    EXPECT_EQ(EffectsInUse(), 0);
    EXPECT_EQ(StageNumber, 2);
    EXPECT_EQ(StageClearFlag, 0);
    // Clear stops once the flag drops, so this is the value set by the move, not the loop's frame
    // number.
    EXPECT_EQ(FrameCounter, -64);
    EXPECT_EQ(BgmChannel, 0u);
}

struct SeventhCase {
    float rewards;
    int easy;
    int64_t scoreBefore;  // the no-miss bonus of stage 6 is 21600000
    int next;
    int mode;
};

class SeventhStageTest : public StageClearTest, public ::testing::WithParamInterface<SeventhCase> {};

TEST_P(SeventhStageTest, AfterStageSixOnlyAFlawlessRunGoesToStageSeven) {
    const SeventhCase c = GetParam();
    GameMode = 10;
    StageNumber = 6;
    ClearBonusCount = c.rewards;
    EasyFlag = c.easy;
    Score = c.scoreBefore;
    Clear(100091, 100750);
    EXPECT_EQ(StageNumber, c.next);
    EXPECT_EQ(GameMode, c.mode);
}

// The first case passes, and the next three each change one thing: four rewards, easy mode, or a
// score ending in 3, which adding 21600000 does not alter. The last shows that more than five
// rewards pass too.
INSTANTIATE_TEST_SUITE_P(Rule, SeventhStageTest,
                         ::testing::Values(SeventhCase{5, 0, 1000, 7, 10}, SeventhCase{4, 0, 1000, 8, 11},
                                           SeventhCase{5, 1, 1000, 8, 11}, SeventhCase{5, 0, 1003, 8, 11},
                                           SeventhCase{6, 0, 0, 7, 10}));

TEST_F(StageClearTest, AfterStageSevenTheEnding) {
    GameMode = 10;
    StageNumber = 7;
    ClearBonusCount = 5;
    Clear(100091, 100750);
    EXPECT_EQ(StageNumber, 8);
    EXPECT_EQ(GameMode, 11);
}

}  // namespace
}  // namespace kltest
