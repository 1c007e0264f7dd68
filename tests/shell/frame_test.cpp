// Frame callbacks: the clock, the end test and the scripted frame rates.
#include <gtest/gtest.h>

#include "core/slot_table.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "shell/frame.h"
#include "shell/game_state.h"

namespace {

// All the state used here is global, so it is reset on both sides of each test. The tests set the
// stage, difficulty, clock and boss directly, then ask for the rate without running a frame.
class FrameRate : public ::testing::Test {
protected:
    void SetUp() override { ResetAllGameState(); }
    void TearDown() override { ResetAllGameState(); }
    // Puts a live enemy in slot 7 and makes it the boss. Both are needed: BossSlot alone does not
    // count if the slot is free.
    void Boss(int type, int age) {
        BossSlot = 7;
        UseSlot(EnemyTable, 7);
        EnemyTable.type[7] = type;
        EnemyTable.age[7] = age;
    }
};

// The rate drops by one every two frames from 2400, reaches 30 at 2460 and climbs back to 60 by
// 2520, with halves rounded down: 2403 gives 60 - 1.5, so 58, and 2461 gives 30.5, so 30.
TEST_F(FrameRate, StageOneDipsTo30AndBack) {
    struct Case {
        int frame, fps;
    } cases[] = {
        {2399, 60}, {2400, 60}, {2401, 59}, {2402, 59}, {2403, 58}, {2430, 45}, {2459, 30}, {2460, 30},
        {2461, 30}, {2462, 31}, {2490, 45}, {2519, 59}, {2520, 60}, {2521, 60}, {2580, 60}, {2581, 60},
    };
    StageNumber = 1;
    for (const Case& c : cases) {
        FrameCounter = c.frame;
        EXPECT_EQ(FrameRateForFrame(), c.fps) << c.frame;
    }
    StageNumber = 2;
    FrameCounter = 2430;
    EXPECT_EQ(FrameRateForFrame(), 60);
}

// Both windows include their ends: type 48 on stage 4 runs at 30 for ages 100 to 160, type 68 on
// stage 5 at 45 for ages 1320 to 2640. Stage, difficulty and type must all match; the other rows
// break one of them or step just outside.
TEST_F(FrameRate, BossSlowDownsOnDifficultyOneOnly) {
    struct Case {
        int stage, difficulty, type, age, fps;
    } cases[] = {
        {4, 1, 48, 99, 60},   {4, 1, 48, 100, 30},  {4, 1, 48, 160, 30},  {4, 1, 48, 161, 60},  {4, 2, 48, 130, 60},
        {4, 1, 47, 130, 60},  {3, 1, 48, 130, 60},  {5, 1, 68, 1319, 60}, {5, 1, 68, 1320, 45}, {5, 1, 68, 2640, 45},
        {5, 1, 68, 2641, 60}, {5, 2, 68, 2000, 60}, {5, 1, 48, 130, 60},  {4, 1, 68, 2000, 60},
    };
    for (const Case& c : cases) {
        StageNumber = c.stage;
        Difficulty = c.difficulty;
        FrameCounter = 2430;  // the stage-1 window must not leak into other stages
        Boss(c.type, c.age);
        EXPECT_EQ(FrameRateForFrame(), c.fps) << c.stage << " " << c.difficulty << " " << c.type << " " << c.age;
    }
    // A boss slot that is free does not slow the game.
    StageNumber = 4;
    Difficulty = 1;
    // With a live boss these values would give 30, so the 60 below can only come from the freed
    // slot.
    Boss(48, 130);
    FreeSlot(EnemyTable, 7);
    EXPECT_EQ(FrameRateForFrame(), 60);
}

// True tells the caller to end the loop. The pause stops the clock but not the end test, and Lives
// at -1 still keeps the program running.
TEST(FrameFunc, ClockStopsWhilePausedAndEndsOnQuitOrLivesMinusTwo) {
    ResetAllGameState();
    FrameCounter = -64;
    EXPECT_FALSE(FrameFunc());
    EXPECT_EQ(FrameCounter, -63);
    PauseState = 1;
    EXPECT_FALSE(FrameFunc());
    EXPECT_EQ(FrameCounter, -63);
    Lives = -1;
    EXPECT_FALSE(FrameFunc());
    Lives = -2;
    EXPECT_TRUE(FrameFunc());
    Lives = 0;
    QuitFlag = 1;
    EXPECT_TRUE(FrameFunc());
    ResetAllGameState();
}

}  // namespace
