// The timeline model: event forms, the gate, the stage-clear range, music.
#include "support/stages_fixture.h"

namespace kltest {
namespace {

// Feeds small hand-made stage records to RunTimeline and counts which rows act on which frames. A
// record sorts its rows into continuous, ungated, gated and tail blocks, and the gated block is
// passed over while BossActive is set. Rows call the counting functions below, whose totals are
// globals that TimelineTest clears before each test. Other tests check the upkeep RunTimeline does
// even for an empty record, the spawn helpers, the boss warnings, and the music of stage 1.
int Fired[8];
int FiredFrames[64];
int FiredCount;
void Count0() { Fired[0] += 1; }
void Count1() { Fired[1] += 1; }
void Count2() { Fired[2] += 1; }
void Count3() { Fired[3] += 1; }
// Stores the first 64 frames but counts every call, so a row that fires too often shows up as a
// wrong FiredCount and not as a write past the array.
void Record() {
    if (FiredCount < 64) FiredFrames[FiredCount] = FrameCounter;
    FiredCount += 1;
}
// Closes the gate from inside a gated row, so that rows of the same block due on later frames are
// passed over.
void OpenBoss() { EnterBossPhase(); }

constexpr Row PERIODIC[] = {Call(Every(1150, 1230, 10), Record)};
constexpr StageRecord PERIODIC_STAGE = {.gated = PERIODIC};

constexpr Row UNGATED[] = {Call(During(100, 200), Count0)};
// The boss phase starts at 50, before the other two rows are due at 120 and from 100 on, so both
// fall wholly behind the closed gate.
constexpr Row GATED[] = {Call(At(50), OpenBoss), Call(At(120), Count1), Call(Every(100, 200, 10), Count2)};
constexpr Row TAIL[] = {Call(During(100, 200), Count3)};
constexpr StageRecord GATE_STAGE = {.ungated = UNGATED, .gated = GATED, .tail = TAIL};

// One window without an end, one with both ends and one without a start. Only the first contains
// frames from 99850 on.
constexpr Row OPEN_CONTINUOUS[] = {Call(From(7700), Count0), Call(During(6500, 7699), Count1),
                                   Call(Below(110), Count2)};
// These rows fill both the ungated and the gated block and share one counter, so a single stray
// firing in either block shows. The latest of them ends at 99000.
constexpr Row LATE_EVENTS[] = {Call(At(9900), Count3), Call(Every(0, 99000, 1), Count3),
                               Call(During(4700, 4960), Count3)};
constexpr StageRecord CLEAR_STAGE = {.continuous = OPEN_CONTINUOUS, .ungated = LATE_EVENTS, .gated = LATE_EVENTS};

class TimelineTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // The counters outlive the fixture object, so totals from an earlier test would otherwise
        // carry over.
        for (int& f : Fired) f = 0;
        FiredCount = 0;
    }
    // Sets FrameCounter by hand and runs the record once for each frame, both ends included. No
    // enemies are updated here, so a boss phase lasts until the test clears BossActive itself.
    void RunRecord(const StageRecord& r, int from, int to) {
        for (int f = from; f <= to; ++f) {
            FrameCounter = f;
            RunTimeline(r);
        }
    }
};

TEST_F(TimelineTest, PeriodicWindowFiresOnEveryMultipleInclusive) {
    RunRecord(PERIODIC_STAGE, 1100, 1300);
    // (1230 - 1150) / 10 + 1 = 9, which counts both ends of the window.
    ASSERT_EQ(FiredCount, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(FiredFrames[i], 1150 + 10 * i);
}

TEST_F(TimelineTest, FramesPassedWhileTheGateIsClosedAreLost) {
    RunRecord(GATE_STAGE, 0, 300);
    EXPECT_EQ(BossActive, 1);
    // 200 - 100 + 1 = 101 frames.
    EXPECT_EQ(Fired[0], 101);  // ungated window kept running
    EXPECT_EQ(Fired[1], 0);    // exact frame lost
    EXPECT_EQ(Fired[2], 0);    // periodic window lost
    EXPECT_EQ(Fired[3], 101);  // rows after the gated block still act
    // The boss leaves; nothing of the passed frames is replayed.
    BossActive = 0;
    RunRecord(GATE_STAGE, 301, 400);
    EXPECT_EQ(Fired[1], 0);
    EXPECT_EQ(Fired[2], 0);
}

TEST_F(TimelineTest, StageClearRangeRunsOnlyOpenEndedUpdates) {
    RunRecord(CLEAR_STAGE, 99850, 100800);
    // 100800 - 99850 + 1 = 951, one call for each frame of the range.
    EXPECT_EQ(Fired[0], 951);
    EXPECT_EQ(Fired[1], 0);
    EXPECT_EQ(Fired[2], 0);
    EXPECT_EQ(Fired[3], 0);
}

TEST_F(TimelineTest, EnterBossPhaseSetsTheGateAndRearmsTheCue) {
    BossActive = 0;
    BossCuePlayed = 1;
    EnterBossPhase();
    EXPECT_EQ(BossActive, 1);
    EXPECT_EQ(BossCuePlayed, 0);
}

TEST_F(TimelineTest, ComboGaugeDrainsAndLapses) {
    const StageRecord empty = {};
    HitGauge = 0.5f;
    ComboCount = 7;
    FrameCounter = 10;
    RunTimeline(empty);
    // Each run takes 1 off the gauge, and the step below zero ends the combo count.
    EXPECT_FLOAT_EQ(HitGauge, -0.5f);
    EXPECT_EQ(ComboCount, 0);
    // One step takes -59 to -60, where the chain total and the displayed combo are cleared too and
    // the gauge drops straight to -240.
    HitGauge = -59;
    ChainTotal = 99;
    ComboDisplay = 5;
    RunTimeline(empty);
    EXPECT_FLOAT_EQ(HitGauge, -240);
    EXPECT_EQ(ChainTotal, 0);
    EXPECT_EQ(ComboDisplay, 0);
}

TEST_F(TimelineTest, YawIsWrappedIntoOneTurn) {
    const StageRecord empty = {};
    // Just over one turn of 6.2831855, so a single subtraction leaves about 0.0168. The negative
    // case mirrors it with an addition.
    CameraPose.yaw = 6.3f;
    RunTimeline(empty);
    EXPECT_FLOAT_EQ(CameraPose.yaw, 6.3f - 6.2831855f);
    CameraPose.yaw = -6.3f;
    RunTimeline(empty);
    EXPECT_FLOAT_EQ(CameraPose.yaw, -6.3f + 6.2831855f);
}

TEST_F(TimelineTest, TimerHoldCancelsTheDrainAndTheHyperCountdown) {
    constexpr Row rows[] = {Hold(10, 20)};
    const StageRecord r = {.ungated = rows};
    HitGauge = 30;
    HyperTimer = 5;
    FrameCounter = 15;
    RunTimeline(r);
    EXPECT_FLOAT_EQ(HitGauge, 30);
    // The hold adds 1 to a running timer to make up for the countdown, which RunTimeline does not
    // do itself, so 5 shows up here as 6.
    EXPECT_EQ(HyperTimer, 6);
    HyperTimer = 0;
    RunTimeline(r);
    // A timer at zero gets no such addition, or the hold would start a hyper that nobody
    // triggered.
    EXPECT_EQ(HyperTimer, 0);
}

TEST_F(TimelineTest, SpawnFollowUpsSkipARefusedSpawn) {
    // Every slot but the last usable one is taken; the parent gets it, its
    // children find no room, and a full table leaves older enemies untouched.
    for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i) UseSlot(EnemyTable, i);
    FreeSlot(EnemyTable, 399);
    // 77 is a marker: a follow-up that wrote its variant into an occupied slot would overwrite it.
    for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i) EnemyTable.variant[i] = 77;
    const Spawn ship = Template(6, 0, 0, 32, 32, 100, 100, 1, 1, 180, 0.7f, 0, 27, 50, 255);
    const Spawn group[] = {ship.Variant(3), ship.Child(), ship.Params(1, 2, 3)};
    float parent = -1;
    // Spawning this first entry also stores its slot in parent, which Child entries then take as
    // their variant.
    EXPECT_EQ(SpawnEntry(group[0], 0, 0, parent), 399);
    EXPECT_FLOAT_EQ(parent, 399);
    EXPECT_FLOAT_EQ(EnemyTable.variant[399], 3);
    EXPECT_EQ(LastSpawnedSlot, 399);
    EXPECT_EQ(SpawnEntry(group[1], 0, 0, parent), -1);
    EXPECT_EQ(SpawnEntry(group[2], 0, 0, parent), -1);
    for (int i = 0; i < 399; ++i) ASSERT_FLOAT_EQ(EnemyTable.variant[i], 77) << i;
    EXPECT_FLOAT_EQ(EnemyTable.variant[399], 3);
    // A parent that found no room leaves its children pointing at the spare slot 400.
    EXPECT_EQ(SpawnEntry(group[0], 0, 0, parent), -1);
    EXPECT_FLOAT_EQ(parent, 400);
}

TEST_F(TimelineTest, AChildOfAParentThatFoundNoRoomIsNotMadeAndPaysNothing) {
    const Spawn ship = Template(6, 0, 0, 32, 32, 100, 100, 1, 1, 180, 0.7f, 0, 27, 50, 255);
    float parent = NO_PARENT;
    const int64_t score = Score;
    EXPECT_EQ(SpawnEntry(ship.Child(), 0, 0, parent), -1);
    EXPECT_EQ(CountSlotsInUse(EnemyTable), 0);
    // Compared with the score taken before the call, so any payment for the refused child would
    // show.
    EXPECT_EQ(Score, score);
    // With a parent, the same child is made and points at it.
    parent = 5;
    const int child = SpawnEntry(ship.Child(), 0, 0, parent);
    ASSERT_GE(child, 0);
    EXPECT_FLOAT_EQ(EnemyTable.variant[child], 5);
}

TEST_F(TimelineTest, ABossThatFindsNoRoomLeavesBossSlotAlone) {
    for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i) UseSlot(EnemyTable, i);
    BossSlot = 12;
    static constexpr Arrival a = {.boss = Template(6, 0, 0, 32, 32, 100, 100, 1, 1, 180, 0.7f, 0, 9, 50, 255)};
    constexpr Row rows[] = {Arrive(At(5), a)};
    const StageRecord r = {.gated = rows};
    FrameCounter = 5;
    RunTimeline(r);
    // A refused spawn returns -1, which must not reach BossSlot; the boss phase begins all the
    // same.
    EXPECT_EQ(BossSlot, 12);
    EXPECT_EQ(BossActive, 1);
}

TEST_F(TimelineTest, WarningBannerIsTwoHundredEightyTiles) {
    BossWarning();
    // 20 columns by 14 rows. Tiles are 12 apart across and 8 apart down from (200, 114), which
    // puts the last one at (428, 218).
    ASSERT_EQ(EffectsInUse(), 280);
    // Column 19, row 13 is the last tile.
    const int last = 279;
    EXPECT_EQ(EffectTable.kind[last], 9);
    EXPECT_FLOAT_EQ(EffectTable.x[0], 200);
    EXPECT_FLOAT_EQ(EffectTable.y[0], 114);
    // Looked up by position, so the test does not depend on the order in which the tiles are made.
    bool found = false;
    for (int i = 0; i < 280; ++i)
        if (EffectTable.x[i] == 200 + 12 * 19 && EffectTable.y[i] == 114 + 8 * 13) found = true;
    EXPECT_TRUE(found);
}

TEST_F(TimelineTest, MidBossAlarmIsTwentyTwoStreaksAndAFog) {
    MidBossAlarm(112);
    ASSERT_EQ(EffectsInUse(), 23);
    EXPECT_EQ(EffectTable.kind[0], 5);
    EXPECT_FLOAT_EQ(EffectTable.y[0], 480);
    EXPECT_FLOAT_EQ(EffectTable.y[21], 480 - 500);
    EXPECT_EQ(EffectTable.kind[22], 6);
    EXPECT_EQ(EffectTable.alpha[22], 155);
}

TEST_F(TimelineTest, FadeAndBossMusicAtVolumeZeroStillSwitchChannels) {
    // With every level at 0 the volumes cannot tell the two pieces of music apart. The switch is
    // proved by a new channel handle at 4960 and by the old channel no longer playing.
    BgmVolume = 0;
    StageNumber = 1;
    Run(1, 2, 2);
    const HCHANNEL stageMusic = BgmChannel;
    ASSERT_NE(stageMusic, 0u);
    EXPECT_EQ(headless::ChannelVolume(stageMusic), 0);
    Run(1, 4800, 4959);
    EXPECT_EQ(headless::ChannelVolume(stageMusic), 0);
    Run(1, 4960, 4960);
    EXPECT_NE(BgmChannel, 0u);
    EXPECT_NE(BgmChannel, stageMusic);
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), 0);
    EXPECT_FALSE(headless::ChannelPlaying(stageMusic));
}

TEST_F(TimelineTest, FadeFallsLinearlyToSilence) {
    BgmVolume = 80;
    Run(1, 2, 2);
    const HCHANNEL music = BgmChannel;
    Run(1, 4800, 4800);
    // The fade's first frame still gives full volume: (4900 - 4800) x 80 / 100 = 80.
    EXPECT_EQ(headless::ChannelVolume(music), 80);
    Run(1, 4801, 4850);
    EXPECT_EQ(headless::ChannelVolume(music), 40);  // (4900 - 4850) x 80 / 100
    Run(1, 4851, 4900);
    EXPECT_EQ(headless::ChannelVolume(music), 0);
}

}  // namespace
}  // namespace kltest
