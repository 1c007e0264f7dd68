// Hulls and the turrets they carry.
#include "core/slot_table.h"
#include "enemy_stepper.h"

namespace kltest {
namespace {

// Steps hulls and turrets through UpdateEnemy from hand-set table entries, and checks when turrets
// can be hit, how they move, fire and die, and how hulls steer, lose health and leave. The two are
// tied by the variant field: on a hull it counts the attached children, on a turret it holds the
// hull's slot index. So a test makes the hull first and passes its slot to Turret. A turret shot
// down or leaving the field takes one off the hull's count, and a hull that goes takes its turrets
// with it.
class HullTest : public EnemyStepTest {
protected:
    // A resting hull far off the field with one child counted.
    static int Hull(float x = 320, float y = -300, int alpha = 255, float heading = 180, float speed = 0) {
        const int h = SpawnEnemy(38, 0, 83, 320, 202, x, y, 1, 1, heading, 0.86, speed, 27, 50000, alpha);
        EnemyTable.variant[h] = 1;
        return h;
    }
    // The hull must still be in its slot when the turret is first updated, or the turret counts as
    // orphaned and is freed. The index is cast because variant is a float field.
    static int Turret(int type, int hull, float x, float y, float hp = 20) {
        const int t = Spawn(type, x, y, 255, hp);
        EnemyTable.variant[t] = static_cast<float>(hull);
        return t;
    }
};

// Rows come in pairs on either side of a limit: for type 28, x 171 to 469 and y -9 to 489 are
// tangible and one pixel further is not. Type 34 can be hit from higher up, from y -23.
TEST_F(HullTest, TurretsAreTangibleOnlyFromAge41OnTheField) {
    struct Case {
        int type;
        float x, y;
        int age;
        int intangible;
    };
    const Case cases[] = {
        {28, 320, 200, 40, 1}, {28, 320, 200, 41, 0}, {28, 320, -10, 41, 1}, {28, 320, -9, 41, 0},
        {28, 320, 489, 41, 0}, {28, 320, 490, 41, 1}, {28, 170, 200, 41, 1}, {28, 171, 200, 41, 0},
        {28, 469, 200, 41, 0}, {28, 470, 200, 41, 1}, {29, 320, -9, 41, 0},  {42, 320, -10, 60, 1},
        {34, 320, -20, 41, 0}, {34, 320, -24, 41, 1}, {34, 320, -23, 40, 1}, {34, 320, -23, 41, 0},
    };
    const int hull = Hull();
    for (const Case& c : cases) {
        const int t = Turret(c.type, hull, c.x, c.y);
        // UpdateEnemy adds one to the age before the check, so the turret starts one frame short
        // of the age in the row.
        EnemyTable.age[t] = c.age - 1;
        UpdateEnemy(t);
        EXPECT_EQ(EnemyTable.intangible[t], c.intangible)
            << c.type << " at (" << c.x << ", " << c.y << ") age " << c.age;
        FreeSlot(EnemyTable, t);
    }
}

// The turret takes over heading and speed after its own move, so it trails the hull by one frame:
// three updates give two moves, 250 + 2 x 1.5 = 253.
TEST_F(HullTest, TurretsMoveByCopyingTheHullsHeadingAndSpeed) {
    const int hull = Hull(320, -300, 255, 90, 1.5f);
    const int t = Turret(28, hull, 250, 200);
    for (int f = 0; f < 3; ++f) {
        UpdateEnemy(hull);
        UpdateEnemy(t);
    }
    EXPECT_FLOAT_EQ(EnemyTable.heading[t], 90);
    EXPECT_FLOAT_EQ(EnemyTable.speed[t], 1.5f);
    EXPECT_FLOAT_EQ(EnemyTable.x[t], 253);  // moved on the second and third frames
}

// Covers both ways to go: one turret is shot and lowers the count from 2 to 1, the other still has
// its health and is freed because its hull's slot is empty.
TEST_F(HullTest, TurretsDieWithTheirHullAndCountThemselvesOff) {
    const int hull = Hull();
    EnemyTable.variant[hull] = 2;
    const int a = Turret(29, hull, 250, 200);
    const int b = Turret(28, hull, 300, 200);
    UpdateEnemy(hull);
    UpdateEnemy(a);
    UpdateEnemy(b);
    EnemyTable.hp[a] = 0;
    UpdateEnemy(a);
    EXPECT_EQ(EnemyTable.free[a], 1);
    EXPECT_FLOAT_EQ(EnemyTable.variant[hull], 1);
    FreeSlot(EnemyTable, hull);  // the hull left
    UpdateEnemy(b);
    EXPECT_EQ(EnemyTable.free[b], 1);
}

// A turret knows its hull only by slot number, and a freed slot is soon reused. The 7 is a marker:
// a turret that counted itself off by index alone would turn it into 6.
TEST_F(HullTest, OrphanedTurretLeavesTheNewOccupantOfItsHullsSlotAlone) {
    const int hull = Hull();
    const int t = Turret(28, hull, 300, 200);
    FreeSlot(EnemyTable, hull);
    const int other = Spawn(53, 200, 100);  // takes the hull's slot
    ASSERT_EQ(other, hull);
    EnemyTable.variant[other] = 7;
    UpdateEnemy(t);
    EXPECT_EQ(EnemyTable.free[t], 1);
    EXPECT_FLOAT_EQ(EnemyTable.variant[other], 7);
}

// Both turrets end up freed, but the secret kill belongs to the one whose own health ran out; the
// count stays at 1 when the second follows its hull.
TEST_F(HullTest, LaserTurretCountsASecretKillOnlyWhenShotDown) {
    const int hull = Hull();
    EnemyTable.variant[hull] = 2;
    const int shot = Turret(34, hull, 250, 200, 50);
    const int orphan = Turret(34, hull, 300, 200, 50);
    UpdateEnemy(shot);
    EnemyTable.hp[shot] = 0;
    UpdateEnemy(shot);
    EXPECT_EQ(EnemyTable.free[shot], 1);
    EXPECT_FLOAT_EQ(SecretKills, 1);
    // The hull is not updated after this, so its slot is still in use: zero health on the hull is
    // enough to bring the turret down.
    EnemyTable.hp[hull] = 0;
    UpdateEnemy(orphan);
    EXPECT_EQ(EnemyTable.free[orphan], 1);
    EXPECT_FLOAT_EQ(SecretKills, 1);
}

TEST_F(HullTest, LaserTurretOpensARotatingCrossAtAge50) {
    const int hull = Hull();
    const int t = Turret(34, hull, 320, 300);  // below y 200: no stars
    const std::vector<Volley> v = StepTo(t, 50, true);
    ASSERT_EQ(Ages(v), (std::vector<int>{50}));
    ASSERT_EQ(v[0].bullets.size(), 4u);
    const int presets[] = {0, 180, 360, 540};
    int k = 0;
    // The beams are matched to their start ages in slot order, so k moves on only for slots in
    // use. The four ages lie 180 apart.
    for (int b = 0; b < BULLET_SLOTS; ++b) {
        if (BulletTable.free[b]) continue;
        EXPECT_EQ(BulletTable.moveType[b], 2);
        EXPECT_EQ(BulletTable.alpha[b], 254);
        EXPECT_FLOAT_EQ(BulletTable.hScale[b], 0.4f);
        EXPECT_FLOAT_EQ(BulletTable.owner[b], (float)t);
        EXPECT_EQ(BulletTable.age[b], presets[k++]);
    }
    // Muzzle flashes every 5 frames while on the field.
    int muzzles = 0;
    // Ages 5, 10, ..., 50 give the ten flashes.
    for (int s = 0; s < EFFECT_SLOTS; ++s) muzzles += !EffectTable.free[s] && EffectTable.kind[s] == 12;
    EXPECT_EQ(muzzles, 10);
}

// Going from 480 to 490 in 20 frames averages half a pixel a frame. Leaving this way still takes
// the escort off the hull's count, from 1 to 0, but requests no kill sound.
TEST_F(HullTest, EscortDriftsRightAndLeavesAt490WithoutAKill) {
    const int hull = Hull();
    const int t = Turret(42, hull, 480, 200, 5);
    StepTo(t, 19);
    EXPECT_EQ(EnemyTable.free[t], 0);
    EXPECT_FLOAT_EQ(EnemyTable.groundY[t], 1);
    StepTo(t, 20);  // x reaches 490
    EXPECT_EQ(EnemyTable.free[t], 1);
    EXPECT_FLOAT_EQ(EnemyTable.variant[hull], 0);
    EXPECT_EQ(SoundRequest[8], 0);
}

// The ages list every volley up to untilAge, while count and headings describe the first volley
// alone. An empty headings list skips that check.
struct TurretFire {
    int type, level, untilAge;
    std::vector<int> ages;
    size_t count;
    std::vector<float> headings;
};

class HullTurretFire : public HullTest, public ::testing::WithParamInterface<TurretFire> {};

TEST_P(HullTurretFire, FiresOnItsFrames) {
    const TurretFire& c = GetParam();
    Difficulty = c.level;
    const int hull = Hull();
    const int t = Turret(c.type, hull, 250, 150);
    EnemyTable.x[t] = 250;
    const std::vector<Volley> v = StepTo(t, c.untilAge);
    // Must be an assertion that stops the test: with no volleys at all, v[0] below would read past
    // the end.
    ASSERT_EQ(Ages(v), c.ages);
    ASSERT_EQ(v[0].bullets.size(), c.count);
    for (size_t i = 0; i < c.headings.size(); ++i) EXPECT_FLOAT_EQ(v[0].bullets[i].heading, c.headings[i]) << i;
}

// Headings are compared after wrapping into one turn: at age 80, -1.5 x 80 = -120 becomes 240 and
// -2.5 x 80 = -200 becomes 160. With a period of 7 the first shot waits for 84, the first multiple
// from 80 on. For the pod on level 1 the limit is 30, so ages 40 and 50 are silent and 60, whose
// remainder is 0, fires again.
INSTANTIATE_TEST_SUITE_P(
    Rows, HullTurretFire,
    ::testing::Values(
        // Cannon: from 80 every 10 or 7, headings age, -1.5 age, 2 age, -2.5 age, 3 age.
        TurretFire{28, 1, 100, {80, 90, 100}, 5, {80, 240, 160, 160, 240}},
        TurretFire{28, 2, 100, {84, 91, 98}, 5, {84, 234, 168, 150, 252}},
        // Pod: every 10 while age mod 60 <= 20 PL + 10; before its first aim, around 0.
        TurretFire{29, 1, 70, {10, 20, 30, 60, 70}, 3, {358, 0, 2}},
        TurretFire{29, 2, 70, {10, 20, 30, 40, 50, 60, 70}, 3, {}},
        // Escort: every 60 once tangible; three directions at 3, 3.2, 3.4 (and 3.6, 3.8, 4 on PL 2).
        TurretFire{42, 1, 120, {60, 120}, 9, {}}, TurretFire{42, 2, 60, {60}, 18, {}}));

// Bullets come grouped by speed, three directions to a group, so i % 3 finds the same direction in
// the first group. Bullet 5 flies at 3.2 along the heading of bullet 2.
TEST_F(HullTest, EscortFansAimedWithinADegree) {
    const int hull = Hull();
    const int t = Turret(42, hull, 250, 150);
    const std::vector<Volley> v = StepTo(t, 60);
    ASSERT_EQ(v.size(), 1u);
    const float speeds[] = {3, 3, 3, 3.2f, 3.2f, 3.2f, 3.4f, 3.4f, 3.4f};
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(v[0].bullets[i].speed, speeds[i]) << i;
        EXPECT_FLOAT_EQ(v[0].bullets[i].heading, Stored(v[0].bullets[i % 3].heading)) << i;
    }
    EXPECT_NEAR(v[0].bullets[1].heading - v[0].bullets[0].heading, 20, 1e-3);
}

// The first update, with one child still counted, must leave the health alone; once the count is
// 0, the next update lowers both maxHp and hp to the cap.
TEST_F(HullTest, BareHullHasItsHealthCapped) {
    struct Case {
        int stage, level;
        float speed, cap;
    };
    const Case cases[] = {{4, 1, 1, 50}, {4, 2, 2.25f, 10}, {3, 1, 1, 50}, {3, 2, 2.25f, 5000}};
    for (const Case& c : cases) {
        StageNumber = c.stage;
        Difficulty = c.level;
        const int h = Hull(320, -300, 255, 0, c.speed);
        UpdateEnemy(h);
        EXPECT_FLOAT_EQ(EnemyTable.hp[h], 50000) << "children left";
        EnemyTable.variant[h] = 0;
        UpdateEnemy(h);
        EXPECT_FLOAT_EQ(EnemyTable.maxHp[h], c.cap) << c.stage << " " << c.level;
        EXPECT_FLOAT_EQ(EnemyTable.hp[h], c.cap) << c.stage << " " << c.level;
        FreeSlot(EnemyTable, h);
    }
}

// Alpha picks the movement pattern as well as being a spawn value. With 254 the spawn speed of 0
// is replaced by 6.4 on the first frame and settles to 1 straight down; with 252 the hull brakes
// to a stop, then moves off to the right.
TEST_F(HullTest, HullsMoveByAlpha) {
    const int burst = Hull(320, -300, 254, 70, 0);
    StepTo(burst, 1);
    EXPECT_FLOAT_EQ(EnemyTable.speed[burst], 6.4f);
    StepTo(burst, 121);
    EXPECT_FLOAT_EQ(EnemyTable.heading[burst], 180);
    EXPECT_FLOAT_EQ(EnemyTable.speed[burst], 1);
    const int row = Hull(320, -300, 252, 180, 2);
    StepTo(row, 130);
    EXPECT_FLOAT_EQ(EnemyTable.speed[row], 0);
    StepTo(row, 135);
    EXPECT_FLOAT_EQ(EnemyTable.heading[row], 90);
    EXPECT_FLOAT_EQ(EnemyTable.speed[row], 1);
}

// These hulls have speed 0, so the spawn position is the one tested. 999 and 1000 bracket the
// right-hand limit.
TEST_F(HullTest, HullIsFreedOutsideItsRangeWithoutAKill) {
    const int a = Hull(999, 200);
    const int b = Hull(1000, 200);
    const int c = Hull(320, 961);
    UpdateEnemy(a);
    UpdateEnemy(b);
    UpdateEnemy(c);
    EXPECT_EQ(EnemyTable.free[a], 0);
    EXPECT_EQ(EnemyTable.free[b], 1);
    EXPECT_EQ(EnemyTable.free[c], 1);
    EXPECT_EQ(SoundRequest[8], 0);
}

TEST_F(HullTest, StageThreeFlagshipFollowsItsPathAndWearsDown) {
    StageNumber = 3;
    FrameCounter = 7001;
    const int h = SpawnEnemy(39, 0, 0, 560, 480, 0, 0, 1, 1, 250, 0.86, 0, 27, 50000, 255);
    EnemyTable.variant[h] = 128;
    StepTo(h, 2);
    EXPECT_FLOAT_EQ(EnemyTable.y[h], -400);  // the jump
    EXPECT_FLOAT_EQ(EnemyTable.heading[h], 110);
    EXPECT_FLOAT_EQ(EnemyTable.speed[h], 2);
    StepTo(h, 100);
    EXPECT_FLOAT_EQ(EnemyTable.heading[h], 180);
    EXPECT_FLOAT_EQ(EnemyTable.speed[h], 0.8f);
    StepTo(h, 2530);
    EXPECT_FLOAT_EQ(EnemyTable.heading[h], 180);
    EXPECT_FLOAT_EQ(EnemyTable.speed[h], 1.5f);
    StepTo(h, 3100);
    EXPECT_FLOAT_EQ(EnemyTable.speed[h], 0);
    // One step of 500 has been taken by age 3100. By 3198 there have been 99, and 50000 - 99 x 500
    // leaves 500, so the next update reaches zero and starts the death sequence at once.
    EXPECT_FLOAT_EQ(EnemyTable.hp[h], 49500);
    StepTo(h, 3198);
    EXPECT_FLOAT_EQ(EnemyTable.hp[h], 500);
    UpdateEnemy(h);  // 1 % of 50000 a frame: gone on the hundredth
    EXPECT_EQ(EnemyTable.age[h], -200);
    EXPECT_EQ(EnemyTable.intangible[h], 1);
    int last = 0;
    while (!EnemyTable.free[h]) {
        // Cleared before each update, so the value checked after the loop comes from the frame
        // that freed the hull.
        SoundRequest[7] = 0;
        UpdateEnemy(h);
        last = EnemyTable.age[h];
    }
    EXPECT_EQ(last, -20);
    EXPECT_EQ(SoundRequest[7], 1);
}

// The hull has full health and three children counted, so the frame counter alone brings it down.
// The test advances the counter by hand between the two updates.
TEST_F(HullTest, StageThreeHullsGoDownFromFrame10800) {
    StageNumber = 3;
    FrameCounter = 10799;
    const int h = Hull();
    EnemyTable.variant[h] = 3;
    UpdateEnemy(h);
    ++FrameCounter;
    EXPECT_GT(EnemyTable.age[h], 0);
    UpdateEnemy(h);
    EXPECT_EQ(EnemyTable.age[h], -200);
}

}  // namespace
}  // namespace kltest
