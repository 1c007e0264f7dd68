// Gunships, laser craft, platforms and the large-craft death sequence.
#include <cmath>

#include "core/slot_table.h"
#include "enemy_stepper.h"

namespace kltest {
namespace {

int CountEffects(int kind) {
    int n = 0;
    for (int s = 0; s < EFFECT_SLOTS; ++s) n += !EffectTable.free[s] && EffectTable.kind[s] == kind;
    return n;
}

TEST_F(EnemyStepTest, GunshipBecomesAWreckThatSinksAndIsFreedAtMinus100) {
    const int e = Spawn(22, 320, 20, 255, 200);
    StepTo(e, 30);
    ClearEffectTable();
    EnemyTable.hp[e] = 0;
    StepTo(e, 31);
    // The same slot turns into the wreck: kill explosion, eight puffs, new picture.
    EXPECT_EQ(EnemyTable.free[e], 0);
    EXPECT_EQ(EnemyTable.type[e], 23);
    EXPECT_FLOAT_EQ(EnemyTable.hp[e], 100);
    EXPECT_EQ((Rect{EnemyTable.srcX[e], EnemyTable.srcY[e], EnemyTable.srcW[e], EnemyTable.srcH[e]}),
              (Rect{0, 485, 97, 69}));
    float hx, hy;
    EnemyTable.sprite[e]->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 48.5f);
    EXPECT_FLOAT_EQ(hy, 34.5f);
    EXPECT_EQ(CountEffects(1), 1);
    EXPECT_EQ(CountEffects(4), 8);
    EXPECT_EQ(SoundRequest[8], 1);
    // The wreck still needs killing; it fires paired rings every 120 frames.
    const std::vector<Volley> v = StepTo(e, 120);
    EXPECT_EQ(EnemyTable.intangible[e], 0);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back().age, 120);
    EXPECT_EQ(v.back().bullets.size(), 5u * 30u);  // 2 PL + 3 pairs of 15
    EXPECT_NEAR(v.back().bullets[15].heading - v.back().bullets[0].heading, 12, 1e-3);
    // Sinking death: two puffs a frame, 1 pixel a frame, freed at age -100 with sound 7.
    EnemyTable.hp[e] = 0;
    UpdateEnemy(e);
    EXPECT_EQ(EnemyTable.age[e], -200);
    EXPECT_EQ(EnemyTable.intangible[e], 1);
    const float y0 = EnemyTable.y[e];
    int frames = 0;
    while (!EnemyTable.free[e]) {
        ClearEffectTable();
        SoundRequest[7] = 0;
        UpdateEnemy(e);
        ++FrameCounter;
        ++frames;
        if (!EnemyTable.free[e]) {
            EXPECT_EQ(CountEffects(4), 2);
        }
    }
    EXPECT_EQ(EnemyTable.age[e], -100);
    EXPECT_EQ(frames, 100);
    EXPECT_FLOAT_EQ(EnemyTable.y[e], y0 + 100);
    EXPECT_EQ(SoundRequest[7], 1);
    EXPECT_EQ(CountEffects(1), 1);  // the final kill
}

struct Ending {
    int type;
    bool ground;
    int endAge;
    float sink;
    bool sound7;
    float maxHp;  // after the start; 0: unchanged
};

class LargeEnding : public EnemyStepTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(LargeEnding, EndsOnItsAgeWithItsEnding) {
    const Ending& c = GetParam();
    const int e = c.ground ? SpawnGround(c.type, 320, 200, 255, 100) : Spawn(c.type, 320, 200, 255, 100, 90);
    StepTo(e, 150);
    ASSERT_EQ(EnemyTable.free[e], 0);
    EnemyTable.hp[e] = 0;
    UpdateEnemy(e);
    ASSERT_EQ(EnemyTable.age[e], -200);
    EnemyTable.speed[e] = 0;  // the wreck would drift on at its cruising speed
    if (c.maxHp > 0) {
        EXPECT_FLOAT_EQ(EnemyTable.maxHp[e], c.maxHp);
    }
    const float y0 = EnemyTable.y[e];
    int last = 0;
    while (!EnemyTable.free[e] && EnemyTable.age[e] < 0) {
        SoundRequest[7] = 0;
        UpdateEnemy(e);
        last = EnemyTable.age[e];
    }
    EXPECT_EQ(EnemyTable.free[e], 1);
    EXPECT_EQ(last, c.endAge);
    EXPECT_EQ(SoundRequest[7], c.sound7 ? 1 : 0);
    if (!c.ground) {
        EXPECT_FLOAT_EQ(EnemyTable.y[e], y0 + c.sink * (200 + c.endAge));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LargeEnding,
                         ::testing::Values(Ending{27, false, -130, 0, true, 0}, Ending{41, false, -130, 0.5f, true, 0},
                                           Ending{59, true, -80, 0, true, 50000}, Ending{61, true, -80, 0, true, 0},
                                           Ending{62, true, -80, 0, true, 50000}, Ending{65, false, -100, 0, true, 0},
                                           Ending{66, false, -100, 0, false, 50000},
                                           Ending{76, false, -100, 0, false, 50000},
                                           Ending{79, false, -100, 0, false, 50000}));

TEST_F(EnemyStepTest, LargeCraftDropTheirBeamsAsTheyStartDying) {
    for (int type : {41, 65, 79}) {
        ClearBulletTable();
        const int e = Spawn(type, 320, 200);
        StepTo(e, 60, true);
        int beams = 0;
        for (int b = 0; b < BULLET_SLOTS; ++b) beams += !BulletTable.free[b] && BulletTable.moveType[b] != 0;
        EXPECT_GT(beams, 0) << type;
        EnemyTable.hp[e] = 0;
        UpdateEnemy(e);
        for (int b = 0; b < BULLET_SLOTS; ++b)
            EXPECT_FALSE(!BulletTable.free[b] && (BulletTable.moveType[b] == 1 || BulletTable.moveType[b] == 2))
                << type;
        FreeSlot(EnemyTable, e);
    }
}

struct CraftFire {
    int type, level, untilAge;
    std::vector<int> ages;
    std::vector<size_t> counts;   // per volley listed (may be shorter than ages)
    std::vector<float> headings;  // of the first volley (empty: not checked)
};

class CraftFires : public EnemyStepTest, public ::testing::WithParamInterface<CraftFire> {};

TEST_P(CraftFires, FireOnTheirFramesWithTheirVolleys) {
    const CraftFire& c = GetParam();
    Difficulty = c.level;
    const int e = Spawn(c.type, 320, 20);
    const std::vector<Volley> v = StepTo(e, c.untilAge);
    ASSERT_EQ(Ages(v), c.ages);
    for (size_t i = 0; i < c.counts.size(); ++i) EXPECT_EQ(v[i].bullets.size(), c.counts[i]) << "volley " << i;
    for (size_t i = 0; i < c.headings.size(); ++i) EXPECT_FLOAT_EQ(v[0].bullets[i].heading, c.headings[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CraftFires,
    ::testing::Values(
        // Gunship: five stars from each gun every 15 (PL 1); rings of 15 from each gun from age 120.
        CraftFire{22,
                  1,
                  120,
                  {15, 30, 45, 60, 75, 90, 105, 120},
                  {10, 10, 10, 10, 10, 10, 10, 100},
                  {105, 105, 105, 105, 105, 255, 255, 255, 255, 255}},
        // PL 2: every 12, needle streams in the first 40 of each 80 from 80, five rings a gun.
        CraftFire{22,
                  2,
                  120,
                  {12, 24, 36, 48, 60, 72, 80, 84, 85, 90, 95, 96, 100, 105, 108, 110, 115, 120},
                  {10, 10, 10, 10, 10, 10, 4, 10, 4, 4, 4, 10, 4, 4, 10, 4, 4, 160},
                  {}},
        // Laser gunship: beams at 1, streams at 15..40 every 5, 3 + PL rings at 60.
        CraftFire{31, 1, 60, {1, 15, 20, 25, 30, 35, 40, 60}, {2, 4, 4, 4, 4, 4, 4, 60}, {}},
        CraftFire{31, 2, 60, {1, 15, 20, 25, 30, 35, 40, 60}, {2, 4, 4, 4, 4, 4, 4, 75}, {}},
        // Saucer: beams at 50, then star rows every 60 from 100 (darts too on PL 2 at multiples of 120).
        CraftFire{41, 1, 180, {50, 120, 180}, {3, 60, 60}, {0, 330, 30}},
        CraftFire{41, 2, 180, {50, 120, 180}, {3, 67, 60}, {}},
        // Laser star: ten fixed beams at 1, three rings of 15 every 40.
        CraftFire{65, 1, 80, {1, 40, 80}, {10, 45, 45}, {90, 270, 70, 250, 110, 290, 50, 230, 130, 310}},
        // Raider: needles from 40 in the first 20 of each 40, bouncing stars every 5 from 90.
        CraftFire{66,
                  1,
                  95,
                  {40, 45, 50, 55, 60, 80, 85, 90, 95},
                  {6, 6, 6, 6, 6, 6, 6, 8, 8},
                  {180, 180, 195, 165, 210, 150}},
        CraftFire{66, 2, 90, {40, 45, 50, 55, 60, 80, 85, 90}, {6, 6, 6, 6, 6, 6, 6, 10}, {}},
        // Platform: a curtain of eight needles every 6.
        CraftFire{76, 1, 18, {6, 12, 18}, {8, 8, 8}, {180, 180, 180, 180, 180, 180, 180, 180}},
        // Lancer: beams at 1, pairs every 10, needle columns and the 4 x 7 fan every 60.
        CraftFire{79, 1, 60, {1, 10, 20, 30, 40, 50, 60}, {2, 6, 6, 6, 6, 6, 12 + 6 + 28}, {}}));

TEST_F(EnemyStepTest, PlatformSlidesInThenLeavesUpwards) {
    const int down = Spawn(76, 320, -90, 255, 200, 90);
    const int up = Spawn(76, 320, 400, 254, 200, 90);
    StepTo(down, 180);
    StepTo(up, 180);
    EXPECT_FLOAT_EQ(EnemyTable.y[down], -90 + 180);
    EXPECT_FLOAT_EQ(EnemyTable.y[up], 400 - 180);
    EXPECT_EQ(EnemyTable.speed[down], 0);
    StepTo(down, 500);
    EXPECT_FLOAT_EQ(EnemyTable.heading[down], 0);
    EXPECT_FLOAT_EQ(EnemyTable.speed[down], 3);
}

TEST_F(EnemyStepTest, PlatformDartRowsAreAimedAndSpacedEightPixels) {
    const int e = Spawn(76, 320, 100, 255, 200, 90);
    std::vector<Volley> v = StepTo(e, 280);
    ASSERT_EQ(v.back().age, 280);
    ASSERT_EQ(v.back().bullets.size(), 10u);
    const Fired& mid = v.back().bullets[2];
    const float a = AimAngle(mid.x, mid.y, PlayerX, PlayerY, 0);
    EXPECT_NEAR(mid.heading, a, 1e-3);
    const Fired& next = v.back().bullets[3];
    EXPECT_NEAR(std::hypot(next.x - mid.x, next.y - mid.y), 8, 1e-3);
}

TEST_F(EnemyStepTest, RaiderAndStarLeaveBelow560WithTheirBeams) {
    for (int type : {65, 66, 76}) {
        ClearBulletTable();
        const int e = Spawn(type, 320, 559);
        EnemyTable.age[e] = 200;
        Laser(e, 320, 559, 0, 0.4f, 1.4f, 0.8f, 1);
        EnemyTable.y[e] = 561;
        UpdateEnemy(e);
        EXPECT_EQ(EnemyTable.free[e], 1) << type;
        EXPECT_EQ(LiveBullets(), 0) << type;
        EXPECT_EQ(SoundRequest[8], 0) << type;
    }
}

TEST_F(EnemyStepTest, LaserGunshipBobsAndDiesOutright) {
    const int e = Spawn(31, 320, 150, 255, 50);
    StepTo(e, 1, true);
    // Pulse 2 along heading 180, plus (|1 - 90| - 45) / 25.
    EXPECT_FLOAT_EQ(EnemyTable.y[e], 150 + 44 / 25.0f);
    EnemyTable.hp[e] = 0;
    StepTo(e, 2, true);
    EXPECT_EQ(EnemyTable.free[e], 1);
    EXPECT_EQ(LiveBullets(), 0);
}

}  // namespace
}  // namespace kltest
