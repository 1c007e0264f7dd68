// The timeline tests and the behaviour vocabulary.
#include "enemies/kit.h"

#include "core/clock.h"
#include "core/slot_table.h"
#include "support/enemies_fixture.h"

namespace kltest {
namespace {

// Tests the helpers that enemy behaviours are built from: clock windows, colour conversion, route
// turning, bullet patterns, the child and death rules, and stepping a value towards a target. Most
// tests set the shared tables and clocks by hand, call one helper directly and read the result
// back from the same tables. No UpdateEnemy runs here, so the test itself has to advance age and
// FrameCounter where a helper depends on them.
struct ClockCase {
    const char* form;
    int clock;
    bool expected;
};

TEST(Clock, WindowsIncludeBothEndsAndPeriodsStartAtTheFirstMultiple) {
    // "1150..1230 every 10" fires on 1150, 1160, ..., 1230: nine frames.
    int fired = 0;
    for (int f = 1100; f <= 1300; ++f) fired += Every(f, 1150, 1230, 10);
    EXPECT_EQ(fired, 9);
    // Periods count from zero, not from the start of the window: with 150 to 400 every 7, the
    // first hit is 154 = 22 x 7 and the last is 399 = 57 x 7. 147 is a multiple too, but lies
    // before the window.
    const ClockCase cases[] = {
        {"At", 40, true},       {"At", 39, false},      {"During", 150, true}, {"During", 400, true},
        {"During", 149, false}, {"During", 401, false}, {"Every", 154, true},  {"Every", 147, false},
        {"Every", 161, true},   {"Every", 407, false},  {"Every", 399, true},
    };
    for (const ClockCase& c : cases) {
        bool got = false;
        if (std::string(c.form) == "At") got = At(c.clock, 40);
        if (std::string(c.form) == "During") got = During(c.clock, 150, 400);
        if (std::string(c.form) == "Every") got = Every(c.clock, 150, 400, 7);
        EXPECT_EQ(got, c.expected) << c.form << " at " << c.clock;
    }
    // Negative clocks (a lead-in, a death sequence) fire on exact multiples only.
    EXPECT_TRUE(Every(-64, 8));
    EXPECT_FALSE(Every(-63, 8));
}

// Hue is a fraction of a full turn, and the results are left unrounded, from 0 to 255, in three
// globals that the next call overwrites. For the light red, l 0.75 gives a spread of 0.5 around
// 0.75, so the channels run from 0.5 to 1, or 127.5 to 255.
TEST(Kit, HslToRgbFollowsTheCssRule) {
    struct Case {
        double h, s, l, r, g, b;
    };
    const Case cases[] = {
        {0, 1, 0.5, 255, 0, 0},           {1.0 / 3, 1, 0.5, 0, 255, 0},
        {2.0 / 3, 1, 0.5, 0, 0, 255},     {0.5, 1, 0.5, 0, 255, 255},
        {0.25, 0, 0.3, 76.5, 76.5, 76.5}, {1.0 / 12, 1, 0.5, 255, 127.5, 0},  // orange: half green
        {0, 1, 0.75, 255, 127.5, 127.5},                                      // light red: l above one half
    };
    for (const Case& c : cases) {
        HslToRgb(c.h, c.s, c.l);
        EXPECT_NEAR(HslRed, c.r, 1e-9) << c.h;
        EXPECT_NEAR(HslGreen, c.g, 1e-9) << c.h;
        EXPECT_NEAR(HslBlue, c.b, 1e-9) << c.h;
    }
}

// Each row makes one call on a fresh enemy heading 180, so the difference is the turn of a single
// frame. Variant 0 has both edges pinned: nothing at 99, a turn at 100, the opposite turn at 179
// and nothing at 180.
TEST_F(EnemiesTest, RouteTurnVariantsTurnInTheirWindows) {
    struct Case {
        int variant, age;
        float turn;  // heading change for one call at that age
    };
    const Case cases[] = {
        {0, 99, 0},      {0, 100, 1.5f}, {1, 129, 1.5f}, {1, 150, -1.5f}, {0, 179, -1.5f}, {0, 180, 0},
        {3, 100, -1.5f}, {4, 179, 2},    {7, 120, -3},   {9, 149, 3},     {10, 30, 3},     {11, 529, -3},
        {11, 300, 0},    {12, 209, 3},   {13, 59, -3},   {14, 500, 3},    {15, 180, -3},   {16, 130, 0},
    };
    for (const Case& c : cases) {
        const int e = SpawnEnemy(6, 0, 0, 32, 32, 300, 200, 1, 1, 180, 0.5, 0, 53, 10, 255);
        EnemyTable.variant[e] = static_cast<float>(c.variant);
        EnemyTable.age[e] = c.age;
        RouteTurn(e);
        EXPECT_FLOAT_EQ(EnemyTable.heading[e] - 180, c.turn) << "variant " << c.variant << " age " << c.age;
        FreeSlot(EnemyTable, e);
    }
}

// This variant sets the heading outright instead of turning by degrees. The last part shows that
// it does so again on later calls, so a heading set elsewhere is overwritten.
TEST_F(EnemiesTest, RouteVariantFiveHoldsFortyFiveOnceGroundYIsAt240) {
    const int e = SpawnEnemy(6, 0, 0, 32, 32, 300, 200, 1, 1, 180, 0.5, 0, 53, 10, 255);
    EnemyTable.variant[e] = 5;
    EnemyTable.groundY[e] = 241;
    RouteTurn(e);
    EXPECT_EQ(EnemyTable.heading[e], 180);
    EnemyTable.groundY[e] = 240;
    RouteTurn(e);
    EXPECT_EQ(EnemyTable.heading[e], 45);
    EnemyTable.heading[e] = 90;
    EnemyTable.groundY[e] = 10;
    RouteTurn(e);
    EXPECT_EQ(EnemyTable.heading[e], 45);
}

// One call moves groundX by 0.4, from 113 to 112.6. Age 120 still moves it and 121 does not.
TEST_F(EnemiesTest, RouteVariantTwoGlidesToGroundX112UntilAge120) {
    const int e = SpawnEnemy(6, 0, 0, 32, 32, 300, 200, 1, 1, 180, 0.5, 0, 53, 10, 255);
    EnemyTable.variant[e] = 2;
    EnemyTable.groundX[e] = 113;
    EnemyTable.age[e] = 120;
    RouteTurn(e);
    EXPECT_FLOAT_EQ(EnemyTable.groundX[e], 112.6f);
    EnemyTable.age[e] = 121;
    RouteTurn(e);
    EXPECT_FLOAT_EQ(EnemyTable.groundX[e], 112.6f);
}

// Eight ring bullets lie 360 / 8 = 45 apart, starting at 10. The fan takes steps -1 to 1 of 20
// around 180, giving 160, 180 and 200. Slots fill in ascending order, so 0 to 7 hold the ring and
// 8 is the first needle.
TEST_F(EnemiesTest, RingsAndFansSpreadTheirHeadings) {
    Ring(P(32, 176).Scale(0.8f), 100, 100, 8, 10, 2);
    Fan(NEEDLE.Depth(0.3f), 100, 100, 180, 20, -1, 1, 3);
    float headings[11];
    int n = 0;
    for (int s = 0; s < BULLET_SLOTS && n < 11; ++s)
        if (BulletTable.free[s] == 0) headings[n++] = BulletTable.heading[s];
    ASSERT_EQ(n, 11);
    const float expected[11] = {10, 55, 100, 145, 190, 235, 280, 325, 160, 180, 200};
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(headings[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(BulletTable.hScale[0], 0.8f);
    EXPECT_EQ(BulletTable.srcY[8], 485);
    EXPECT_EQ(BulletTable.srcW[8], 7);
}

TEST_F(EnemiesTest, ChildDeathRuleCountsDownTheParentAndFreesTheChild) {
    const int parent = SpawnEnemy(6, 0, 0, 32, 32, 300, 200, 1, 1, 180, 0.5, 0, 3, 10, 255);
    const int a = SpawnChild(parent, 6, 406, 128, 29, 47, 300, 200, 0.8f, 0, 0.7f, 0, 4, 20, 255, 30);
    const int b = SpawnChild(parent, 6, 406, 128, 29, 47, 300, 200, 0.8f, 0, 0.7f, 0, 4, 20, 255, 60);
    // Set after both spawns, so the countdown starts from exactly two.
    EnemyTable.variant[parent] = 2;
    EXPECT_EQ(EnemyTable.age[b], 60);
    EXPECT_FALSE(ChildDies(a));
    EnemyTable.hp[a] = 0;
    EXPECT_TRUE(ChildDies(a));
    EXPECT_EQ(EnemyTable.free[a], 1);
    EXPECT_EQ(EnemyTable.variant[parent], 1);
    FreeSlot(EnemyTable, parent);  // the parent left the screen
    // This child still has its 20 health; the missing parent alone ends it.
    EXPECT_TRUE(ChildDies(b));
    EXPECT_EQ(EnemyTable.free[b], 1);
}

// DeathSequence reports the end but does not free the enemy, so the caller must. Here the calls go
// on after age -130 and the sinking with them: 100 calls x 0.5 take y from 200 to 250.
TEST_F(EnemiesTest, DeathSequenceEndsOnItsAgeWithSoundEveryEightFrames) {
    const int e = SpawnEnemy(6, 0, 0, 64, 48, 300, 200, 1, 1, 180, 0.5, 0, 41, 10, 255);
    StartDeathSequence(e);
    EXPECT_EQ(EnemyTable.intangible[e], 1);
    EXPECT_EQ(EnemyTable.age[e], -200);
    int ended = 0, sounds = 0;
    for (int f = 0; f < 100; ++f) {
        ++FrameCounter;
        ++EnemyTable.age[e];
        SoundRequest[8] = 0;
        // Keeps the age of the latest true result, so the check on -130 also shows that no later
        // call returns true.
        if (DeathSequence(e, {.endAge = -130, .sink = 0.5f})) ended = EnemyTable.age[e];
        sounds += SoundRequest[8];
    }
    EXPECT_EQ(ended, -130);
    EXPECT_EQ(sounds, 13);  // frames 104, 112, ..., 200
    EXPECT_FLOAT_EQ(EnemyTable.y[e], 250);
}

// A remaining distance below one step is closed exactly: 9.5 goes to 10, not to 10.5. Without that
// a value could swing around its target and never settle.
TEST(Toward, StepsByTheStepAndLandsWithinOneStep) {
    struct Case {
        float from, target, step, expected;
    } cases[] = {{0, 10, 1, 1}, {10, 0, 1, 9}, {9.5f, 10, 1, 10}, {10.5f, 10, 1, 10}, {5, 5, 2, 5}};
    for (const Case& c : cases) {
        float v = c.from;
        Toward(v, c.target, c.step);
        EXPECT_FLOAT_EQ(v, c.expected) << c.from << " -> " << c.target;
    }
}

}  // namespace
}  // namespace kltest
