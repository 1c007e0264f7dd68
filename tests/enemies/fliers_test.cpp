// The ordinary fliers, stepped through the real enemy step: when they fire,
// what, and how they die or turn into their wrecks.
#include <algorithm>
#include <set>

#include "behaviour_fixture.h"

namespace kltest {
namespace {

// The ship straight below the enemies: every plain aim is heading 180.
constexpr float BELOW = 180;

// The fixture sets up once per test, so a test that loops over many seeds has to empty the tables
// itself, or enemies and bullets of one round would carry over into the next.
void ResetTables() {
    ResetStateGroup(EnemyState);
    ResetStateGroup(BulletState);
    ResetStateGroup(EffectState);
    ClearItemTable();
}

TEST_F(BehaviourTest, PopcornFlierFiresOnceAtAge40WhateverItsHeadStart) {
    for (int pl = 1; pl <= 2; ++pl) {
        std::set<int> headStarts;
        for (unsigned seed = 1; seed <= 60; ++seed) {
            ResetTables();
            Clear();
            Difficulty = pl;
            SeedRand(seed);
            const int e = Spawn(1, 320, 100, 0.5f);
            // The first step adds one frame to a random head start of 1 to 10, which puts the age
            // between 2 and 11.
            Run(e, 1);
            const int head = EnemyTable.age[e];
            headStarts.insert(head);
            ASSERT_GE(head, 2);
            ASSERT_LE(head, 11);
            // The flier turns tangible at age 11, so after one step just the longest head start
            // has already got there.
            EXPECT_EQ(EnemyTable.intangible[e], head < 11 ? 1 : 0);
            // Ends at age 72 or later whatever the head start, well past 40, so a second shot soon
            // after the first would show up in the ages.
            Run(e, 70);
            ASSERT_EQ(FireAges(), std::vector<int>{40}) << "seed " << seed;
            const std::vector<FiredBullet> shots = FiredAt(40);
            ASSERT_EQ(shots.size(), pl == 1 ? 1u : 3u);
            // At level 2 the volley runs from left to right by heading, and the aimed shot is the
            // middle one, index 1. The random offset is drawn once and shared, which is why the
            // outer two sit exactly 30 degrees away.
            const float h = shots[pl == 1 ? 0 : 1].heading;
            EXPECT_GE(h, BELOW - 1);  // aim +- 1 degree
            EXPECT_LE(h, BELOW + 0.9f);
            if (pl == 2) {
                EXPECT_FLOAT_EQ(shots[0].heading, h - 30);
                EXPECT_FLOAT_EQ(shots[2].heading, h + 30);
            }
            for (const FiredBullet& b : shots) {
                EXPECT_EQ(b.srcX, 32);
                EXPECT_EQ(b.srcY, 176);
                EXPECT_FLOAT_EQ(b.scale, 0.7f);
                EXPECT_FLOAT_EQ(b.speed, 4);
                EXPECT_FLOAT_EQ(b.depth, 0.5f);
            }
        }
        // Guards the seed loop itself: sixty seeds must cover the whole range of head starts, or
        // the checks above would have skipped some.
        EXPECT_EQ(headStarts.size(), 10u);  // every head start 1..10 was seen
    }
}

TEST_F(BehaviourTest, PopcornFlierAcceleratesFromAge41) {
    const int e = Spawn(1, 320, 100, 0.5f, 255, 4);
    Run(e, 1);
    // the burst at age 1 is skipped by the head start: the spawn speed decays
    const int head = EnemyTable.age[e];
    EXPECT_FLOAT_EQ(EnemyTable.speed[e], 4 - 5.0f / 40);
    while (EnemyTable.age[e] < 40) Run(e, 1);
    // Each frame takes off 5 / 40 = 0.125, and a speed that falls to 0.2 or less becomes 0. With
    // head 11 there are 30 steps and 4 - 3.75 = 0.25 remains, while head 10 would leave 0.125 and
    // so stops dead.
    const float left = 4 - (40 - head + 1) * 0.125f;  // ages head..40
    EXPECT_NEAR(EnemyTable.speed[e], left > 0.2f ? left : 0, 1e-4);
    const float h = EnemyTable.heading[e];
    // The offset runs from -45 to 44 about straight up. Negative headings are stored with 360
    // added, hence two ranges, 315 to 359 and 0 to 44.
    EXPECT_TRUE(h >= 315 || h < 45) << h;  // rand() mod 90 - 45
    const float before = EnemyTable.speed[e];
    Run(e, 10);
    EXPECT_NEAR(EnemyTable.speed[e], before + 10 * 0.02f, 1e-4);
}

// Play level, and the wreck's own ages at which it must fire. These count from 0 again when the
// flier turns into the wreck.
struct WreckCase {
    int pl;
    std::vector<int> ages;
};
class WreckTest : public BehaviourTest, public ::testing::WithParamInterface<WreckCase> {};

TEST_P(WreckTest, ShotDownPopcornLeavesAWreckThatFiresNeedlesFor30Frames) {
    Difficulty = GetParam().pl;
    const int e = Spawn(1, 320, 100, 0.5f);
    Run(e, 45);
    // Setting hp to 0 does nothing by itself. The next step notices it and turns the enemy into
    // the wreck in the same slot, so e stays valid for the rest of the test.
    EnemyTable.hp[e] = 0;
    // Drops the flier's own shot from the record, so that what follows belongs to the death and
    // the wreck.
    Clear();
    Run(e, 1);
    ASSERT_EQ(EnemyTable.free[e], 0);
    EXPECT_EQ(EnemyTable.type[e], 2);
    EXPECT_FLOAT_EQ(EnemyTable.hp[e], 0.5f);
    EXPECT_EQ(EnemyTable.age[e], 0);
    EXPECT_FLOAT_EQ(EnemyTable.speed[e], 0);
    EXPECT_FLOAT_EQ(EnemyTable.srcY[e], 256 + 256);
    EXPECT_EQ(EnemyTable.intangible[e], 1);
    EXPECT_EQ(Explosions(), 1);
    EXPECT_EQ(RectOf(EnemyTable.sprite[e]), (Rect{0, 512, 32, 32}));  // mode 1, first frame
    Clear();
    Run(e, 3);
    EXPECT_EQ(EnemyTable.intangible[e], 1);  // age 3
    Run(e, 1);
    EXPECT_EQ(EnemyTable.intangible[e], 0);  // age 4
    Run(e, 56);                              // to age 60
    EXPECT_EQ(FireAges(), GetParam().ages);
    for (const FiredBullet& b : bullets) {
        EXPECT_EQ(b.srcY, 485);  // needle
        EXPECT_FLOAT_EQ(b.speed, 3);
        EXPECT_GE(b.heading, BELOW - 1);
        EXPECT_LE(b.heading, BELOW + 0.9f);
    }
    EXPECT_FLOAT_EQ(EnemyTable.heading[e], 0);  // off upwards from age 50
    // The wreck gains 0.04 on each frame from age 50 to age 60, both included, which makes 11
    // steps and a speed of 0.44.
    EXPECT_NEAR(EnemyTable.speed[e], 11 * 0.04, 1e-5);
    EnemyTable.hp[e] = 0;
    Run(e, 1);
    EXPECT_EQ(EnemyTable.free[e], 1);
}

// Both rows fit one window, ages 20 to 50: level 1 fires on the multiples of 12 inside it and
// level 2 on the multiples of 5.
INSTANTIATE_TEST_SUITE_P(Levels, WreckTest,
                         ::testing::Values(WreckCase{1, {24, 36, 48}}, WreckCase{2, {20, 25, 30, 35, 40, 45, 50}}));

// The height y is where the enemy is spawned and shot down, and speeds lists the darts expected in
// firing order. An empty list means that it dies without firing.
struct SuicideCase {
    int type, pl;
    float y;
    std::vector<float> speeds;
};
class SuicideTest : public BehaviourTest, public ::testing::WithParamInterface<SuicideCase> {};

TEST_P(SuicideTest, ShotDownItLeavesAcceleratingDartsAlongItsHeading) {
    const SuicideCase& c = GetParam();
    Difficulty = c.pl;
    const int e = Spawn(c.type, 320, c.y, 1);
    Run(e, 30);
    EXPECT_FLOAT_EQ(EnemyTable.heading[e], BELOW);  // aims until age 60
    EnemyTable.hp[e] = 0;
    Run(e, 1);
    EXPECT_EQ(EnemyTable.free[e], 1);
    EXPECT_EQ(Explosions(), 1);
    // The record has not been cleared since the spawn, so the count also shows that nothing was
    // fired during the 30 frames of aiming.
    ASSERT_EQ(bullets.size(), c.speeds.size());
    for (size_t i = 0; i < bullets.size(); ++i) {
        EXPECT_FLOAT_EQ(bullets[i].speed, c.speeds[i]);
        EXPECT_FLOAT_EQ(bullets[i].heading, BELOW);
        EXPECT_EQ(bullets[i].srcX, 240);
        EXPECT_EQ(bullets[i].srcY, 256);
        EXPECT_FLOAT_EQ(bullets[i].scale, 1.2f);
        EXPECT_FLOAT_EQ(bullets[i].depth, 0.3f);
        EXPECT_EQ(bullets[i].moveType, 3);
    }
}

// Level 2 adds a second dart 1.2 times as fast, 0.2 and 0.24 or 0.25 and 0.3. The heights 360 and
// 361 pin the limit: at 360 the darts still come, one pixel lower they do not.
INSTANTIATE_TEST_SUITE_P(Types, SuicideTest,
                         ::testing::Values(SuicideCase{14, 1, 100, {0.2f}}, SuicideCase{14, 2, 100, {0.2f, 0.24f}},
                                           SuicideCase{49, 1, 100, {0.2f}}, SuicideCase{49, 2, 360, {0.25f, 0.3f}},
                                           SuicideCase{14, 2, 361, {}}, SuicideCase{49, 1, 400, {}}));

TEST_F(BehaviourTest, HyperCounterAttackerVanishesTheFrameHyperEnds) {
    HyperTimer = 100;
    const int e = Spawn(21, 320, 100, 30);
    Run(e, 10);
    ASSERT_EQ(lasers.size(), 1u);
    const int beam = lasers[0].slot;
    EXPECT_EQ(lasers[0].age, 1);
    EXPECT_FLOAT_EQ(lasers[0].scale, 0.4f);
    EXPECT_FLOAT_EQ(BulletTable.vScale[beam], 1.4f);
    EXPECT_EQ(lasers[0].moveType, 1);
    EXPECT_FLOAT_EQ(BulletTable.owner[beam], (float)e);
    ASSERT_EQ(effects.size(), 2u);  // glows at ages 5 and 10
    EXPECT_EQ(effects[0].age, 5);
    EXPECT_EQ(effects[0].kind, 2);
    EXPECT_EQ(effects[0].alpha, 245);
    EXPECT_EQ(effects[0].red, 255);
    EXPECT_EQ(effects[0].green, 45);
    EXPECT_EQ(effects[0].blue, 81);
    EXPECT_FLOAT_EQ(effects[0].scale, 1.5f);
    // Takes the enemy to age 55, past the point at 51 where it turns tangible, so it must vanish
    // in its ordinary state too and not just while it is still appearing.
    Run(e, 45);
    HyperTimer = 0;
    Run(e, 1);
    EXPECT_EQ(EnemyTable.free[e], 1);
    // The hp is untouched, so the slot was freed by the end of hyper and not by a kill. The beam
    // has to go in the same frame.
    EXPECT_FLOAT_EQ(EnemyTable.hp[e], 30);  // at full health
    EXPECT_EQ(BulletTable.free[beam], 1);
}

TEST_F(BehaviourTest, HyperCounterAttackerTurnsTangibleAt51AndLeavesAt400) {
    HyperTimer = 1000;
    const int e = Spawn(21, 320, 100, 30);
    Run(e, 50);
    EXPECT_EQ(EnemyTable.intangible[e], 1);
    Run(e, 1);
    EXPECT_EQ(EnemyTable.intangible[e], 0);
    // Jumps over the long wait. HyperTimer is still far from 0, so the removal at age 400 comes
    // from the age alone.
    EnemyTable.age[e] = 398;
    Run(e, 1);
    EXPECT_EQ(EnemyTable.free[e], 0);
    Run(e, 1);
    EXPECT_EQ(EnemyTable.free[e], 1);
}

TEST_F(BehaviourTest, GunPodBecomesAWreckOfType54WithHp5) {
    const int e = Spawn(81, 320, 100, 1);
    Run(e, 20);
    EXPECT_FLOAT_EQ(EnemyTable.y[e], 120);  // one pixel a frame
    // The pod is replaced in its own slot: the step that sees hp 0 leaves the slot occupied, with
    // a new type and fresh hp.
    EnemyTable.hp[e] = 0;
    Run(e, 1);
    EXPECT_EQ(EnemyTable.free[e], 0);
    EXPECT_EQ(EnemyTable.type[e], 54);
    EXPECT_FLOAT_EQ(EnemyTable.hp[e], 5);
    EXPECT_EQ(Explosions(), 1);
}

TEST_F(BehaviourTest, TurningAndDivingFliersDropThreeStarsAsTheyDie) {
    for (int type : {40, 50}) {
        Clear();
        const int e = Spawn(type, 320, 100, 1);
        Run(e, 5);
        EnemyTable.hp[e] = 0;
        // Read before the fatal step, because the stars are expected around this x: 8 pixels to
        // its left, on it and 8 to its right, in that order.
        const float x = EnemyTable.x[e];
        Clear();
        Run(e, 1);
        EXPECT_EQ(EnemyTable.free[e], 1);
        ASSERT_EQ(bullets.size(), 3u) << type;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(bullets[i].x, x - 8 + 8 * i);
            EXPECT_FLOAT_EQ(bullets[i].heading, 180);
            EXPECT_FLOAT_EQ(bullets[i].speed, 2);
            EXPECT_FLOAT_EQ(bullets[i].scale, 0.9f);
            EXPECT_FLOAT_EQ(bullets[i].depth, 0.7f);
            EXPECT_EQ(bullets[i].srcX, 240);
            EXPECT_EQ(bullets[i].srcY, 240);
        }
    }
}

TEST_F(BehaviourTest, DivingFlierLinesItsDartsUpAlongTheAim) {
    Difficulty = 2;
    const int e = Spawn(50, 320, 100, 3);
    Run(e, 30);
    const std::vector<FiredBullet> darts = FiredAt(30);
    ASSERT_EQ(darts.size(), 9u);  // k = -1..1, j = 0..2
    const float x = EnemyTable.x[e], y = EnemyTable.y[e];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            // Darts are recorded with the row k outside and the step j inside. Dart 5, for
            // example, is k = 1, j = 2: it heads 180 and starts at x - 16. The three rows share
            // the same starting points and differ in heading, 150, 180 and 210.
            const FiredBullet& b = darts[3 * k + j];
            EXPECT_FLOAT_EQ(b.heading, BELOW + 30 * (k - 1));
            // 8 pixels a step along the aim, taken in the ordinary sense: straight
            // down is cos 180 = -1 on x
            EXPECT_NEAR(b.x, x - 8 * j, 0.01);
            EXPECT_NEAR(b.y, y, 0.01);
            EXPECT_FLOAT_EQ(b.speed, 3);
        }
}

}  // namespace
}  // namespace kltest
