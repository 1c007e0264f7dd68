// The boss framework: form changes, time limits and fight endings by row.
#include "boss_fixture.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/boss.h"
#include "enemies/enemy_types.h"

namespace kltest {
namespace {

// Form changes and time limits.
struct TriggerRow {
    int type;
    float hp;   // health on the tested frame
    int age;    // age before the frame
    int frame;  // FrameCounter before the frame
    bool fires;
    int typeAfter;
    float hpAfter;
    int ageAfter;
};

TEST_F(BossTest, TriggerRowsOfTheFormTable) {
    const TriggerRow rows[] = {
        // type 7: hp <= 0 or FrameCounter >= 3600
        {7, 1, 500, 3000, false, 7, 1, 501},
        {7, 0, 500, 3000, true, 7, 0, -200},
        {7, 300, 500, 3599, true, 7, 300, -200},
        {7, 300, 500, 3598, false, 7, 300, 501},
        // type 9: hp <= 0 or age >= 8501
        {9, 1, 8499, 5000, false, 9, 1, 8500},
        {9, 500, 8500, 5000, true, 9, 500, -200},
        {9, 0, 300, 5000, true, 9, 0, -200},
        // type 19: hp <= 500 becomes type 20 at once
        {19, 501, 300, 2500, false, 19, 501, 301},
        {19, 500, 300, 2500, true, 20, 500, 0},
        // type 20: hp <= 0
        {20, 0, 300, 2500, true, 20, 0, -200},
        // type 24: hp <= 1200 (hp := 1200) or FrameCounter >= 10000
        {24, 1201, 300, 7000, false, 24, 1201, 301},
        {24, 1100, 300, 7000, true, 24, 1200, -200},
        {24, 2500, 300, 9999, true, 24, 1200, -200},
        // type 25: hp <= 0 or age >= 2001
        {25, 900, 1999, 9000, false, 25, 900, 2000},
        {25, 900, 2000, 9000, true, 25, 900, -200},
        // type 32 and its second form 33: hp <= 0
        {32, 0, 300, 4000, true, 32, 0, -200},
        {33, 0, 300, 4000, true, 33, 0, -200},
        // type 35: hp <= 2400 (hp := 2400); 36: hp <= 1000 (hp := 1000); 38: hp <= 0
        {35, 2401, 300, 11000, false, 35, 2401, 301},
        {35, 2000, 300, 11000, true, 35, 2400, -200},
        {36, 1000, 60, 11000, true, 36, 1000, -200},
        {36, 900, 60, 11000, true, 36, 1000, -200},
        {38, 0, 60, 11000, true, 38, 0, -200},
    };
    for (const TriggerRow& r : rows) {
        ResetStateGroup(EnemyState);
        FrameCounter = r.frame;
        const int s = Spawn(r.type, 3000, r.age);
        EnemyTable.hp[s] = r.hp;
        EnemyTable.variant[s] = 2;  // type 9: both side parts alive
        Frame(s);
        SCOPED_TRACE(testing::Message() << "type " << r.type << " hp " << r.hp << " age " << r.age);
        EXPECT_EQ(EnemyTable.type[s], r.typeAfter);
        EXPECT_EQ(EnemyTable.hp[s], r.hpAfter);
        EXPECT_EQ(EnemyTable.age[s], r.ageAfter);
        if (r.fires && r.ageAfter < 0) {
            EXPECT_EQ(EnemyTable.intangible[s], 1);
        }
    }
}

// Endings: the frame after the trigger on which the fight is handed back.
struct EndingRow {
    int type;
    int framesAfterTrigger;
    bool freed;
    int typeAfter;  // when not freed
    uint8_t bossActive;
    uint8_t stageClear;
    int frameCounter;  // -1: the clock just runs on
};

TEST_F(BossTest, EndingRowsHandTheFightBack) {
    const EndingRow rows[] = {
        {7, 180, true, 0, 0, 0, -1},     {9, 180, true, 0, 0, 1, 99900},  {20, 180, true, 0, 0, 0, -1},
        {24, 100, false, 25, 1, 0, -1},  {25, 180, true, 0, 0, 1, 99900}, {32, 100, false, 33, 1, 0, -1},
        {33, 180, true, 0, 0, 0, -1},    {35, 60, false, 36, 1, 0, -1},   {36, 60, false, 38, 1, 0, -1},
        {38, 180, true, 0, 0, 1, 99900},
    };
    for (const EndingRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type);
        ResetStateGroup(EnemyState);
        BossActive = 1;
        StageClearFlag = 0;
        const int start = 3000;
        FrameCounter = start;
        const int s = Spawn(r.type, 3000, 400);
        EnemyTable.variant[s] = 2;
        EnemyTable.hp[s] = 0;
        Frame(s);  // the trigger
        ASSERT_LT(EnemyTable.age[s], 0);
        for (int f = 1; f < r.framesAfterTrigger; ++f) {
            Frame(s);
            ASSERT_EQ(EnemyTable.free[s], 0) << "frame " << f;
            ASSERT_EQ(EnemyTable.type[s], r.type) << "frame " << f;
            ASSERT_EQ(BossActive, 1) << "frame " << f;
            ASSERT_EQ(StageClearFlag, 0) << "frame " << f;
        }
        Frame(s);  // the ending
        EXPECT_EQ(EnemyTable.free[s], r.freed ? 1 : 0);
        if (!r.freed) {
            EXPECT_EQ(EnemyTable.type[s], r.typeAfter);
            EXPECT_EQ(EnemyTable.age[s], 0);
            EXPECT_GT(EnemyTable.hp[s], 0);  // the new form starts alive
            EXPECT_EQ(SoundRequest[7], 1);
        }
        EXPECT_EQ(BossActive, r.bossActive);
        EXPECT_EQ(StageClearFlag, r.stageClear);
        EXPECT_EQ(FrameCounter, r.frameCounter >= 0 ? r.frameCounter : start + r.framesAfterTrigger + 1);
    }
}

TEST_F(BossTest, StageOneMidBossEndsAt3600WithHealthLeft) {
    FrameCounter = 3590;
    const int s = Spawn(7, 800, 300);
    for (int f = 0; f < 10; ++f) Frame(s);
    ASSERT_EQ(FrameCounter, 3600);
    EXPECT_EQ(EnemyTable.age[s], -200);
    EXPECT_EQ(EnemyTable.hp[s], 800);
    EXPECT_EQ(BossActive, 1);
    // the full sequence: explosions and the death sound on the way
    int sounds = 0;
    for (int f = 0; f < 179; ++f) {
        SoundRequest[8] = 0;
        Frame(s);
        sounds += SoundRequest[8];
    }
    EXPECT_EQ(sounds, 22);  // FrameCounter 3608, 3616 .. 3776
    EXPECT_EQ(EnemyTable.free[s], 0);
    Frame(s);
    EXPECT_EQ(EnemyTable.free[s], 1);
    EXPECT_EQ(BossActive, 0);
    EXPECT_EQ(StageClearFlag, 0);
    EXPECT_EQ(FrameCounter, 3780);
}

TEST_F(BossTest, StageBossClearsWhenItsSequenceEndsNotWhenItsHealthRunsOut) {
    FrameCounter = 6000;
    const int s = Spawn(9, 1000, 400);
    EnemyTable.variant[s] = 2;
    EnemyTable.hp[s] = -5;
    Frame(s);
    EXPECT_EQ(FrameCounter, 6001);
    EXPECT_EQ(StageClearFlag, 0);
    for (int f = 0; f < 179; ++f) Frame(s);
    EXPECT_EQ(FrameCounter, 6180);
    EXPECT_EQ(StageClearFlag, 0);
    Frame(s);
    EXPECT_EQ(FrameCounter, 99900);
    EXPECT_EQ(StageClearFlag, 1);
    EXPECT_EQ(BossActive, 0);
}

TEST_F(BossTest, EntryThresholdsOfTheForms) {
    const struct {
        int type, entry;
    } rows[] = {{7, 101},  {9, 121},  {19, 101}, {20, 91}, {24, 121}, {25, 101},
                {32, 101}, {33, 101}, {35, 211}, {36, 51}, {38, 51}};
    for (const auto& r : rows) {
        ResetStateGroup(EnemyState);
        FrameCounter = 100;
        const int s = Spawn(r.type, 50000, r.entry - 2);
        EnemyTable.variant[s] = 2;
        Frame(s);
        EXPECT_EQ(EnemyTable.intangible[s], 1) << r.type;
        Frame(s);
        EXPECT_EQ(EnemyTable.intangible[s], 0) << r.type;
    }
}

TEST_F(BossTest, TrueBossIsUntouchableWhileThePlayerIsInvulnerable) {
    const int s = Spawn(89, 5000, 300);
    InvulnTimer = 1;
    BossBehaviour(s);
    EXPECT_EQ(EnemyTable.intangible[s], 1);
    InvulnTimer = 0;
    BossBehaviour(s);
    EXPECT_EQ(EnemyTable.intangible[s], 0);
}

TEST_F(BossTest, ResumeFramesOfTheResumingMidBosses) {
    EXPECT_EQ(ResumeFrame(ResumeRule::Frame7610), 7610);
    BackdropScroll = 1697 + 70;
    EXPECT_EQ(ResumeFrame(ResumeRule::ByBackdrop), 5600);
    FrameCounter = 9905;
    EXPECT_EQ(ResumeFrame(ResumeRule::ByCycle), 9905);
    FrameCounter = 10250;
    EXPECT_EQ(ResumeFrame(ResumeRule::ByCycle), 9950);
}

TEST_F(BossTest, RainbowColourFadesInThroughTheHues) {
    // age 0: hue 0 is pure red, alpha 0
    EXPECT_EQ(RainbowColour(0), 0x00FF0000u);
    // age 40: hue 1/3 is pure green, alpha trunc(84)
    EXPECT_EQ(RainbowColour(40), 0x5400FF00u);
    // age 80: hue 2/3 is pure blue, alpha trunc(168)
    EXPECT_EQ(RainbowColour(80), 0xA80000FFu);
}

TEST_F(BossTest, RiseEntryOfTheStageOneMidBoss) {
    const int s = SpawnEnemy(35, 0, 883, 383, 141, 320, 556, 1.1f, 1.1f, 0, 0.85f, 0, 7, 800, 255);
    BossSlot = s;
    for (int f = 0; f < 120; ++f) Frame(s);
    EXPECT_FLOAT_EQ(EnemyTable.y[s], 156);
    EXPECT_NEAR(EnemyTable.hScale[s], 0.7f, 1e-4);
}

// A type routed to the boss behaviour with no row would do nothing at all:
// every such type has exactly one form row, and every row is such a type.
TEST(BossFormRows, EveryBossTypeHasExactlyOneRowAndEveryRowABossType) {
    int rowsOf[ENEMY_TYPES + 1] = {};
    for (const std::span<const BossForm>* list : BossFormLists)
        for (const BossForm& f : *list) {
            ASSERT_GE(f.type, 1);
            ASSERT_LE(f.type, ENEMY_TYPES);
            rowsOf[f.type] += 1;
            EXPECT_EQ(EnemyType(f.type).behaviour, &BossBehaviour) << "row of type " << f.type;
            EXPECT_NE(f.attack, nullptr) << "row of type " << f.type;
            if (f.nextType != 0) {
                EXPECT_EQ(EnemyType(f.nextType).behaviour, &BossBehaviour) << f.type;
            }
        }
    for (int t = 1; t <= ENEMY_TYPES; ++t) {
        const bool boss = EnemyType(t).behaviour == &BossBehaviour;
        EXPECT_EQ(rowsOf[t], boss ? 1 : 0) << "type " << t;
        EXPECT_EQ(EnemyType(t).boss, boss) << "type " << t;
        if (boss) {
            EXPECT_EQ(BossFormOf(t)->type, t);
        }
    }
}

}  // namespace
}  // namespace kltest
