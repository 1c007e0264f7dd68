// Stage 2 and 3 bosses: leaving, companions and their play-level differences.
#include <vector>

#include "boss_fixture.h"
#include "core/slot_table.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/boss.h"

namespace kltest {
namespace {

class Stage23BossTest : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        BackdropScroll = 2500;
    }
    // One play frame for every enemy in the table.
    static void Frame() {
        FrameCounter += 1;
        for (int s = 0; s < ENEMY_SLOTS; ++s)
            if (EnemyTable.free[s] == 0) UpdateEnemy(s);
    }
    static int Count(int type) {
        int n = 0;
        for (int s = 0; s < ENEMY_SLOTS; ++s) n += EnemyTable.free[s] == 0 && EnemyTable.type[s] == type;
        return n;
    }
    static int Bullets() { return CountSlotsInUse(BulletTable); }
    int SpawnBoss(int type, float hp, float x, float y) {
        const int s = SpawnEnemy(36, 0, 0, 153, 204, x, y, 1, 1, 180, 0.8f, 0, type, hp, 255);
        BossSlot = s;
        return s;
    }
};

TEST_F(Stage23BossTest, GroundMidBossFallsBackFrom4200AndClearsTheFightAt4250) {
    FrameCounter = 4190;
    const int s = SpawnBoss(20, 400, 320, 130);
    EnemyTable.groundX[s] = 112;
    EnemyTable.groundY[s] = 2400;
    EnemyTable.age[s] = 500;
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_EQ(FrameCounter, 4200);
    const float before = EnemyTable.groundY[s];
    Frame();
    EXPECT_FLOAT_EQ(EnemyTable.groundY[s], before - 1.3f);
    EXPECT_EQ(EnemyTable.intangible[s], 1);
    while (FrameCounter < 4249) Frame();
    EXPECT_EQ(BossActive, 1);
    Frame();
    EXPECT_EQ(BossActive, 0);
    int frames = 0;
    while (EnemyTable.free[s] == 0 && frames < 1000) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(EnemyTable.free[s], 1);
    EXPECT_GE(EnemyTable.y[s], 700);
}

// The cruiser's second form is reached on hp <= 0 and, like every form so
// reached, starts at its full health (stage 3 brings it in with 2000).
TEST_F(Stage23BossTest, CruiserSecondFormStartsAtFullHealth) {
    FrameCounter = 3000;
    const int s = SpawnBoss(32, 2000, 320, 110);
    EnemyTable.age[s] = 300;
    EnemyTable.hp[s] = 0;
    for (int f = 0; f < 200 && EnemyTable.type[s] == 32; ++f) UpdateEnemy(s);
    ASSERT_EQ(EnemyTable.type[s], 33);
    EXPECT_EQ(EnemyTable.hp[s], 2000);
    EXPECT_EQ(EnemyTable.maxHp[s], 2000);
}

TEST_F(Stage23BossTest, CruiserLeavesFrom6800RisingEverFaster) {
    FrameCounter = 6799;
    const int s = SpawnBoss(32, 1500, 320, 110);
    EnemyTable.age[s] = 1300;
    float y = EnemyTable.y[s];
    Frame();  // 6800: the rise is 0 this frame
    EXPECT_EQ(BossActive, 0);
    EXPECT_FLOAT_EQ(EnemyTable.y[s], y);
    for (int f = 1; f <= 3; ++f) {
        y = EnemyTable.y[s];
        Frame();
        EXPECT_NEAR(EnemyTable.y[s], y - 0.03f * f, 1e-4);
    }
}

TEST_F(Stage23BossTest, TwoArmedBossLaunchesLaserFliersFromBothSides) {
    const int s = SpawnBoss(24, 3000, 320, 120);
    EnemyTable.age[s] = 1099;
    std::vector<std::pair<int, float>> launches;  // boss age, flier x
    while (EnemyTable.age[s] < 1500) {
        std::vector<bool> before(ENEMY_SLOTS);
        for (int e = 0; e < ENEMY_SLOTS; ++e) before[e] = EnemyTable.free[e] == 0;
        Frame();
        for (int e = 0; e < ENEMY_SLOTS; ++e)
            if (!before[e] && EnemyTable.free[e] == 0 && EnemyTable.type[e] == 26) {
                launches.push_back({EnemyTable.age[s], EnemyTable.x[e]});
                EXPECT_EQ(EnemyTable.heading[e], EnemyTable.age[s] % 50 == 0 ? 90 : 270);
            }
        for (int e = 0; e < ENEMY_SLOTS; ++e)  // keep the field clear of the fliers' beams
            if (EnemyTable.free[e] == 0 && EnemyTable.type[e] == 26 && EnemyTable.age[e] > 5) FreeSlot(EnemyTable, e);
    }
    ASSERT_EQ(launches.size(), 17u);  // 9 from the right, 8 from the left
    EXPECT_EQ(launches.front().first, 1100);
    EXPECT_NEAR(launches.front().second, 440, 0.5);  // it may have flown a frame
    EXPECT_EQ(launches[1].first, 1125);
    EXPECT_NEAR(launches[1].second, 200, 0.5);
    EXPECT_EQ(launches.back().first, 1500);
}

TEST_F(Stage23BossTest, LaserFlierDragsItsBeamAndDiesWithTheBoss) {
    const int b = SpawnBoss(24, 3000, 320, 120);
    EnemyTable.age[b] = 300;
    const int f = SpawnEnemy(6, 406, 128, 29, 47, 440, -20, 1, 1, 90, 0.7f, 0.3f, 26, 30, 255);
    UpdateEnemy(f);
    int laser = -1;
    for (int i = 0; i < BULLET_SLOTS; ++i)
        if (BulletTable.free[i] == 0 && BulletTable.moveType[i] == 1) laser = i;
    ASSERT_GE(laser, 0);
    EXPECT_EQ(BulletTable.owner[laser], (float)f);
    EXPECT_EQ(BulletTable.heading[laser], 90);
    EXPECT_EQ(EnemyTable.intangible[f], 1);
    const float y = EnemyTable.y[f];
    UpdateEnemy(f);
    EXPECT_NEAR(EnemyTable.y[f], y + 2.5f + 0.3f * AngleCosTable[900], 1e-3);
    EnemyTable.age[b] = -150;  // the boss is in its death sequence
    UpdateEnemy(f);
    EXPECT_EQ(EnemyTable.free[f], 1);
    EXPECT_EQ(BulletTable.free[laser], 1);
}

TEST_F(Stage23BossTest, SatelliteStopsHuntsWithNeedlesThenFliesOff) {
    const int b = SpawnBoss(36, 2000, 320, 100);
    EnemyTable.age[b] = 500;
    const int s = SpawnEnemy(6, 406, 128, 29, 47, 320, 120, 1, 1, 135, 0.7f, 1.5f, 37, 30, 255);
    int needles = 0;
    for (int f = 1; f <= 240; ++f) {
        const int before = Bullets();
        UpdateEnemy(s);
        needles += Bullets() - before;
        if (f == 10) {
            EXPECT_EQ(EnemyTable.intangible[s], 1);
        }
        if (f == 11) {
            EXPECT_EQ(EnemyTable.intangible[s], 0);
        }
        if (f == 80) {
            EXPECT_EQ(EnemyTable.speed[s], 0);
        }
    }
    EXPECT_EQ(needles, 32);  // every 5 frames of 80..239
    EXPECT_EQ(EnemyTable.speed[s], 2);
    EXPECT_EQ(EnemyTable.age[s], 480);
}

TEST_F(Stage23BossTest, BombIsUntouchableAtPlayLevel2) {
    const int b = SpawnBoss(38, 800, 320, 90);
    EnemyTable.age[b] = 100;
    for (int level : {1, 2}) {
        Difficulty = level;
        const int s = SpawnEnemy(35, 116, 0, 51, 52, 320, 120, 1, 1, 180, 0.7f, 2, 39, level == 2 ? 50000 : 20, 255);
        for (int f = 1; f <= 41; ++f) UpdateEnemy(s);
        EXPECT_EQ(EnemyTable.intangible[s], level == 2 ? 1 : 0) << level;
        FreeSlot(EnemyTable, s);
    }
}

// A bomb at heading 230 (speed 2) crosses x 150 after about 111 frames and
// the enemy step's margin (x < 182 - (51 + 52 + 16)) after about 168. At PL 1
// it is touchable, keeps that margin and so fires its volley at age 120; at
// PL 2 it can never be taken off by the step and leaves at x 150.
TEST_F(Stage23BossTest, BombLeavesByTheEnemyMarginAtPlayLevel1) {
    struct Row {
        int level;
        int aliveAt, goneBy;  // ages
    };
    const Row rows[] = {{1, 160, 175}, {2, 105, 115}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "PL " << r.level);
        ResetStateGroup(EnemyState);
        ResetStateGroup(BulletState);
        Difficulty = r.level;
        const int b = SpawnBoss(38, 800, 320, 90);
        EnemyTable.age[b] = 100;
        const int s = SpawnEnemy(35, 116, 0, 51, 52, 320, 120, 1, 1, 230, 0.7f, 2, 39, r.level == 2 ? 50000 : 20, 255);
        int darts = 0;
        for (int age = 1; age <= r.goneBy && EnemyTable.free[s] == 0; ++age) {
            const int before = Bullets();
            UpdateEnemy(s);
            darts += Bullets() - before;
            if (age <= r.aliveAt) {
                ASSERT_EQ(EnemyTable.free[s], 0) << "age " << age;
            }
        }
        EXPECT_EQ(EnemyTable.free[s], 1);
        if (r.level == 1) {
            EXPECT_EQ(darts, 6);  // three at age 60 and three at age 120
        }
    }
}

TEST_F(Stage23BossTest, PlayLevel2FiresMore) {
    struct Row {
        int type;
        int age;             // the frame that fires
        int level1, level2;  // bullets and enemies it brings
    };
    const Row rows[] = {
        {19, 164, 41, 62},           // wide star fan in two rows, a third at PL 2
        {36, 60, 2, 3},              // satellites
        {35, 660, 9 + 20, 17 + 20},  // dart fan (a second row at PL 2) and a ring of 20
    };
    for (const Row& r : rows) {
        for (int level : {1, 2}) {
            ResetStateGroup(EnemyState);
            ResetStateGroup(BulletState);
            Difficulty = level;
            const int s = SpawnBoss(r.type, 50000, 320, 100);
            EnemyTable.groundY[s] = 2500 - 100 / 1.3f;
            EnemyTable.age[s] = r.age - 1;
            const int before = Bullets() + Count(37);
            Frame();
            EXPECT_EQ(Bullets() + Count(37) - before, level == 1 ? r.level1 : r.level2)
                << "type " << r.type << " PL " << level;
        }
    }
}

}  // namespace
}  // namespace kltest
