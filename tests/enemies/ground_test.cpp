// Ground vehicles and their hulls, ground turrets and the ground batteries,
// stepped through the real enemy step.
#include <cmath>

#include "core/slot_table.h"
#include "enemy_stepper.h"

namespace kltest {
namespace {

TEST_F(EnemyStepTest, TankShotOnceDrivesOnAsAHullThatMustBeShotAgain) {
    const int e = SpawnGround(12, 320, 150, 255, 1);
    StepTo(e, 20);
    EXPECT_EQ(EnemyTable.intangible[e], 0);
    EnemyTable.hp[e] = 0;
    StepTo(e, 21);
    // Same slot, now the hull: 5 hp, turret gone (alpha 254), one kill's explosion and sound.
    EXPECT_EQ(EnemyTable.free[e], 0);
    EXPECT_EQ(EnemyTable.type[e], 13);
    EXPECT_FLOAT_EQ(EnemyTable.hp[e], 5);
    EXPECT_EQ(EnemyTable.alpha[e], 254);
    EXPECT_EQ(EnemyTable.age[e], 21);
    EXPECT_EQ(SoundRequest[8], 1);
    EXPECT_EQ(EffectTable.kind[0], 1);
    // The hull is never intangible and rings four shots at age mod 100 = 40.
    const std::vector<Volley> v = StepTo(e, 140);
    EXPECT_EQ(EnemyTable.intangible[e], 0);
    ASSERT_EQ(Ages(v), (std::vector<int>{40, 140}));
    ASSERT_EQ(v[0].bullets.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const Fired& b = v[0].bullets[k];
        EXPECT_FLOAT_EQ(b.heading, Stored(v[0].bullets[0].heading + 90 * k));
        EXPECT_FLOAT_EQ(b.speed, 1.5f);
        EXPECT_FLOAT_EQ(b.scale, 0.8f);
        EXPECT_EQ(b.sx, 96);
    }
    EXPECT_LT(v[0].bullets[0].heading, 90);
    EnemyTable.hp[e] = 0;
    StepTo(e, 141);
    EXPECT_EQ(EnemyTable.free[e], 1);
}

TEST_F(EnemyStepTest, HullRingsTwiceOnPlayLevelTwo) {
    Difficulty = 2;
    const int e = SpawnGround(13, 320, 150, 254, 5);
    SeedRand(7);
    const float base = Rand() % 90;
    SeedRand(7);
    const std::vector<Volley> v = StepTo(e, 40);
    ASSERT_EQ(Ages(v), (std::vector<int>{40}));
    ASSERT_EQ(v[0].bullets.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].bullets[0].heading, base);
    EXPECT_FLOAT_EQ(v[0].bullets[4].heading, base + 45);
    EXPECT_FLOAT_EQ(v[0].bullets[4].speed, 1.2f);
}

TEST_F(EnemyStepTest, WalkersBecomeTheSharedWreckInTheirSlot) {
    for (int type : {53, 75}) {
        const int e = SpawnGround(type, 320, 150, 255, 1);
        StepTo(e, 15);
        EnemyTable.hp[e] = 0;
        StepTo(e, 16);
        EXPECT_EQ(EnemyTable.free[e], 0) << type;
        EXPECT_EQ(EnemyTable.type[e], 54) << type;
        EXPECT_FLOAT_EQ(EnemyTable.hp[e], 5) << type;
        EXPECT_EQ(EnemyTable.alpha[e], 254) << type;
        // The wreck never fires and dies at the next kill.
        EXPECT_TRUE(StepTo(e, 200).empty()) << type;
        EnemyTable.hp[e] = 0;
        StepTo(e, 201);
        EXPECT_EQ(EnemyTable.free[e], 1) << type;
    }
}

TEST_F(EnemyStepTest, VehiclesAndWrecksFollowTheirRoute) {
    struct Case {
        int type, route, age;
        float heading, groundX;  // groundX < 0: not checked
    };
    const Case cases[] = {
        {12, 3, 130, 135, -1},   // -1.5 for ages 100..129
        {13, 4, 180, 240, -1},   // +2 for 150..179
        {53, 7, 150, 90, -1},    // -3 for 120..149
        {54, 10, 60, 270, -1},   // +3 for 30..59
        {75, 12, 210, 270, -1},  // +3 for 180..209
        {17, 2, 120, 180, 112},  // glides to groundX 112 by age 120
    };
    for (const Case& c : cases) {
        const int e = SpawnGround(c.type, 320, 150, 255, 100, 180, 0, c.route);
        EnemyTable.groundX[e] = 100;
        StepTo(e, c.age);
        EXPECT_FLOAT_EQ(EnemyTable.heading[e], c.heading) << c.type;
        if (c.groundX >= 0) {
            EXPECT_NEAR(EnemyTable.groundX[e], c.groundX, 0.4f) << c.type;
        }
        FreeSlot(EnemyTable, e);
    }
}

struct FireCase {
    int type, level;
    float y;
    int untilAge;
    std::vector<int> ages;        // frames that fire
    size_t count;                 // bullets in the first volley
    std::vector<float> speeds;    // of the first volley, in order (empty: not checked)
    std::vector<float> headings;  // of the first volley, in order (empty: not checked)
};

class GroundFire : public EnemyStepTest, public ::testing::WithParamInterface<FireCase> {};

TEST_P(GroundFire, FiresOnItsFramesWithItsVolley) {
    const FireCase& c = GetParam();
    Difficulty = c.level;
    const int e = SpawnGround(c.type, 320, c.y);
    const std::vector<Volley> v = StepTo(e, c.untilAge);
    ASSERT_EQ(Ages(v), c.ages);
    if (v.empty()) return;
    ASSERT_EQ(v[0].bullets.size(), c.count);
    for (size_t i = 0; i < c.speeds.size(); ++i) EXPECT_FLOAT_EQ(v[0].bullets[i].speed, c.speeds[i]) << i;
    for (size_t i = 0; i < c.headings.size(); ++i) EXPECT_FLOAT_EQ(v[0].bullets[i].heading, c.headings[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GroundFire,
    ::testing::Values(
        // Tank: every 120 (PL 1) or 60 (PL 2) at 30 into the period, 2 or 5 shots at 2 PL + 0.5 + 0.3k.
        FireCase{12, 1, 150, 160, {30, 150}, 2, {2.5f, 2.8f}, {}},
        FireCase{12, 2, 150, 160, {30, 90, 150}, 5, {4.5f, 4.8f, 5.1f, 5.4f, 5.7f}, {}},
        FireCase{12, 1, 310, 160, {}, 0, {}, {}},  // below 300: holds fire
        // Walker 53: every 8 while age mod 80 >= 80 - 30 PL, above y 240.
        FireCase{53, 1, 150, 80, {56, 64, 72}, 1, {2}, {}},
        FireCase{53, 2, 150, 80, {24, 32, 40, 48, 56, 64, 72}, 1, {2}, {}}, FireCase{53, 1, 250, 80, {}, 0, {}, {}},
        // Walker 75: from 30 into each 80, every 8 at speed 2 or every 6 at speed 4.
        FireCase{75, 1, 150, 80, {32, 40, 48, 56, 64, 72}, 1, {2}, {}},
        FireCase{75, 2, 150, 80, {30, 36, 42, 48, 54, 60, 66, 72, 78}, 1, {4}, {}},
        // Spinner turret 17: from 80 every 10 or 7, headings age, -2 age, 3 age, -3 age.
        FireCase{17, 1, 150, 100, {80, 90, 100}, 4, {2, 2, 2, 2}, {80, 200, 240, 120}},
        FireCase{17, 2, 150, 100, {84, 91, 98}, 4, {2, 2, 2, 2}, {84, 192, 252, 108}},
        FireCase{17, 1, 270, 100, {}, 0, {}, {}},
        // Sentinel 63: darts every 10 in the first 30 (PL 1) or 60 (PL 2) frames of each 60, from 60.
        FireCase{63, 1, 150, 130, {60, 70, 80, 90, 120, 130}, 3, {3.5f, 3.5f, 3.5f}, {178, 180, 182}},
        FireCase{63, 2, 150, 130, {60, 70, 80, 90, 100, 110, 120, 130}, 3, {}, {}},
        FireCase{63, 1, 290, 130, {}, 0, {}, {}},  // PL 1 fires only above y 280
        FireCase{63, 2, 300, 80, {60, 70, 80}, 3, {}, {}},
        // Hover 61: from 60 into each 240, darts every 10 and a ring of 20 every 30.
        FireCase{61, 1, 150, 70, {60, 70}, 22, {}, {}}, FireCase{61, 2, 150, 70, {60, 70}, 62, {}, {}},
        // Fortress 62: at age mod 104 = 100 rows of 21 and five aimed fans (7, 6, 7, 6, 7).
        FireCase{62, 1, 150, 160, {100, 154}, 21 + 21 + 33, {}, {}},
        FireCase{62, 2, 150, 100, {100}, 5 * 21 + 33, {}, {}}));

TEST_F(EnemyStepTest, TankAimsWithinTwoDegreesInFifths) {
    const int e = SpawnGround(12, 320, 150);  // straight above the ship: aim 180
    SeedRand(31);
    const int r = Rand();
    SeedRand(31);
    const std::vector<Volley> v = StepTo(e, 30);
    ASSERT_EQ(v.size(), 1u);
    for (const Fired& b : v[0].bullets) EXPECT_FLOAT_EQ(b.heading, 180 + (r % 20) / 5.0f - 2);
}

TEST_F(EnemyStepTest, LateWalkerLeavesAtAge600UnlessOnALongRoute) {
    for (int route : {-1, 3, 11, 14}) {
        const int e = SpawnGround(75, 320, 350, 255, 100, 180, 0, route);
        StepTo(e, 600);
        const bool stays = route == 11 || route == 14;
        EXPECT_EQ(EnemyTable.free[e], stays ? 0 : 1) << route;
        EXPECT_EQ(SoundRequest[8], 0) << route;  // it leaves, nobody killed it
        FreeSlot(EnemyTable, e);
    }
}

TEST_F(EnemyStepTest, GroundLaserGunIsShootableBelowY100AndCarriesABeam) {
    const int e = SpawnGround(18, 320, 100, 255, 50, 240);
    const std::vector<Volley> v = StepTo(e, 1, true);
    EXPECT_EQ(EnemyTable.intangible[e], 1);
    ASSERT_EQ(v.size(), 1u);
    ASSERT_EQ(v[0].bullets.size(), 1u);
    const int b = LastBulletSlot;
    EXPECT_EQ(BulletTable.moveType[b], 2);
    EXPECT_FLOAT_EQ(BulletTable.hScale[b], 0.6f);
    EXPECT_FLOAT_EQ(BulletTable.vScale[b], 1.4f);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 60);
    EXPECT_FLOAT_EQ(BulletTable.owner[b], (float)e);
    EnemyTable.groundY[e] -= 1 / 1.3f;  // one pixel lower on the screen
    StepTo(e, 10, true);
    EXPECT_EQ(EnemyTable.intangible[e], 0);
    int muzzles = 0;
    for (int s = 0; s < EFFECT_SLOTS; ++s) muzzles += !EffectTable.free[s] && EffectTable.kind[s] == 12;
    EXPECT_EQ(muzzles, 2);  // ages 5 and 10
    EnemyTable.hp[e] = 0;
    StepTo(e, 11, true);
    EXPECT_EQ(EnemyTable.free[e], 1);
    EXPECT_EQ(BulletTable.free[b], 1);  // the beam goes with it
}

TEST_F(EnemyStepTest, CrawlerMovesOnItsScheduleAndTurnsTwoCrosses) {
    Difficulty = 2;
    const int e = SpawnGround(59, 320, 150, 255, 500, 180, 0.7f);
    std::vector<Volley> v = StepTo(e, 60);
    EXPECT_FLOAT_EQ(EnemyTable.speed[e], 0);
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(v.back().age, 60);
    // PL 2: the two crosses at speed 5, then again at speed 3; at c = 60 both crosses start at 0.
    ASSERT_EQ(v.back().bullets.size(), 16u);
    const float headings[] = {0, 90, 180, 270};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(v.back().bullets[i].heading, headings[i % 4]) << i;
        EXPECT_FLOAT_EQ(v.back().bullets[i].speed, i < 8 ? 5 : 3) << i;
        EXPECT_EQ(v.back().bullets[i].sx, i % 8 < 4 ? 32 : 96) << i;
    }
    v = StepTo(e, 63);
    ASSERT_EQ(v.back().age, 63);
    EXPECT_NEAR(v.back().bullets[0].heading, 9.6f, 1e-4);
    EXPECT_NEAR(v.back().bullets[4].heading, 350.4f, 1e-4);
    StepTo(e, 180);
    EXPECT_FLOAT_EQ(EnemyTable.heading[e], 0);
    EXPECT_FLOAT_EQ(EnemyTable.speed[e], 1);
    v = StepTo(e, 200);
    ASSERT_EQ(v.back().age, 200);
    EXPECT_EQ(v.back().bullets.size(), 13u + 12u + 13u);  // two star rows, PL 2 repeats the first
    v = StepTo(e, 241);
    ASSERT_EQ(v.back().age, 241);
    ASSERT_EQ(v.back().bullets.size(), 10u);  // five from each side gun
    EXPECT_FLOAT_EQ(v.back().bullets[0].heading, 3 * 241 - 630);
    EXPECT_FLOAT_EQ(v.back().bullets[0].x, 320 + 48);
    EXPECT_FLOAT_EQ(v.back().bullets[5].x, 320 - 48);
    StepTo(e, 260);
    EXPECT_FLOAT_EQ(EnemyTable.speed[e], 0.2f);
    StepTo(e, 360);
    EXPECT_FLOAT_EQ(EnemyTable.speed[e], -1.2f);
}

}  // namespace
}  // namespace kltest
