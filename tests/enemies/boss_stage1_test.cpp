// The stage-1 boss (type 9), its side parts (10) and droppers (11), frame by frame.
#include <cmath>
#include <map>
#include <vector>

#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/boss.h"
#include "support/enemies_fixture.h"

namespace kltest {
namespace {

class Stage1BossTest : public EnemiesTest {
protected:
    int boss = -1, left = -1, right = -1;

    void SetUp() override {
        EnemiesTest::SetUp();
        StageClearFlag = 0;
        for (float& w : BossWork) w = 0;
        SecretKills = 0;
        FrameCounter = 4959;
    }
    void TearDown() override {
        BossActive = 0;
        StageClearFlag = 0;
        EnemiesTest::TearDown();
    }
    // As the stage script brings the fight in.
    void BringIn() {
        BossActive = 1;
        boss = SpawnEnemy(6, 0, 794, 192, 166, 280, 120, 1, 1, 180, 0.8f, 0, 9, 1000, 255);
        BossSlot = boss;
        const float hp = 400 - 100 * Difficulty;
        left = SpawnEnemy(6, 454, 128, 64, 82, 320, -64, 1, 1, 180, 0.7f, 0, 10, hp, 255);
        right = SpawnEnemy(6, 454, 128, 64, 82, 320, -64, 1, 1, 180, 0.7f, 0, 10, hp, 254);
    }
    // One play frame: the clock, then every enemy in slot order. Bullets stay
    // where they were fired, so the frame's new ones can be counted.
    static void Frame() {
        FrameCounter += 1;
        for (int s = 0; s < ENEMY_SLOTS; ++s)
            if (EnemyTable.free[s] == 0) UpdateEnemy(s);
    }
    static int Count(int srcX, int srcY, float scale = 0) {
        int n = 0;
        for (int b = 0; b < BULLET_SLOTS; ++b)
            if (BulletTable.free[b] == 0 && BulletTable.srcX[b] == srcX && BulletTable.srcY[b] == srcY &&
                (scale == 0 || BulletTable.hScale[b] == scale))
                ++n;
        return n;
    }
    static int Lasers(int owner) {
        int n = 0;
        for (int b = 0; b < BULLET_SLOTS; ++b)
            if (BulletTable.free[b] == 0 && BulletTable.moveType[b] == 2 &&
                BulletTable.owner[b] == static_cast<float>(owner))
                ++n;
        return n;
    }
    static int Enemies(int type) {
        int n = 0;
        for (int s = 0; s < ENEMY_SLOTS; ++s) n += EnemyTable.free[s] == 0 && EnemyTable.type[s] == type;
        return n;
    }
    int Age() const { return EnemyTable.age[boss]; }
};

TEST_F(Stage1BossTest, DroppersFromAge180EveryEighthFrame) {
    BringIn();
    std::vector<int> ages;
    while (Age() < 460) {
        std::vector<bool> before(ENEMY_SLOTS);
        for (int s = 0; s < ENEMY_SLOTS; ++s) before[s] = EnemyTable.free[s] == 0 && EnemyTable.type[s] == 11;
        Frame();
        for (int s = 0; s < ENEMY_SLOTS; ++s)
            if (EnemyTable.free[s] == 0 && EnemyTable.type[s] == 11 && !before[s]) ages.push_back(Age());
    }
    ASSERT_FALSE(ages.empty());
    EXPECT_EQ(ages.front(), 184);  // the first multiple of 8 from 180
    EXPECT_EQ(ages.back(), 448);
    EXPECT_EQ(ages.size(), 34u);
}

TEST_F(Stage1BossTest, SpraysFromAge200AtThePlayLevelsPeriod) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        ResetStateGroup(EnemyState);
        ResetStateGroup(BulletState);
        Difficulty = level;
        BringIn();
        std::map<int, int> fired;  // boss age -> spray bullets
        while (Age() < 520) {
            const int before = Count(32, 176);
            Frame();
            const int n = Count(32, 176) - before;
            if (n) fired[Age()] = n;
        }
        const int period = level == 1 ? 12 : 8;
        std::map<int, int> expected;
        for (int a = 200; a <= 500; ++a)
            if (a % period == 0) expected[a] = 4;  // twice a pair
        EXPECT_EQ(fired, expected);
    }
}

TEST_F(Stage1BossTest, SidePartsSwingOnTheBossesSwingAngle) {
    BringIn();
    while (Age() < 850) Frame();
    // BossWork[3] grows by 1.0311 a frame over 550..700 and shrinks back over
    // 700..850, the angle adding it up each frame.
    double w = 0.3, angle = 0;
    for (int a = 550; a <= 850; ++a) {
        if (a <= 700) {
            w *= 1.0311;
            angle += w;
        }
        if (a >= 700) {
            w /= 1.0311;
            angle += w;
        }
    }
    EXPECT_NEAR(BossWork[2], angle, angle * 1e-4);
    EXPECT_NEAR(BossWork[3], 0.3, 1e-4);
    // at age 850 the parts have swapped sides: left (alpha 255) is 96 right of the boss
    EXPECT_FLOAT_EQ(EnemyTable.x[left], EnemyTable.x[boss] + 96);
    EXPECT_FLOAT_EQ(EnemyTable.x[right], EnemyTable.x[boss] - 96);
}

TEST_F(Stage1BossTest, LasersAndGappedRingsThenTheCycleRestarts) {
    BringIn();
    while (Age() < 909) Frame();
    int before = Count(96, 176, 1.5f);
    Frame();
    ASSERT_EQ(Age(), 910);
    EXPECT_EQ(Lasers(boss), 2);
    int late = 0;
    for (int b = 0; b < BULLET_SLOTS; ++b)
        if (BulletTable.free[b] == 0 && BulletTable.moveType[b] == 2 && BulletTable.age[b] == 240) ++late;
    EXPECT_EQ(late, 1);
    EXPECT_EQ(Count(96, 176, 1.5f) - before, 53);  // k = -60..59 with |k| mod 7 <= 2
    std::vector<int> ringAges;
    while (Age() < 1299 && Age() >= 910) {
        before = Count(96, 176, 1.5f);
        Frame();
        if (Count(96, 176, 1.5f) > before) ringAges.push_back(Age());
    }
    EXPECT_EQ(ringAges, (std::vector<int>{990, 1060, 1120, 1170, 1210, 1240}));
    Frame();
    EXPECT_EQ(Age(), 165);
    EXPECT_EQ(Lasers(boss), 0);
    EXPECT_EQ(EnemyTable.age[left], 165);
    EXPECT_EQ(EnemyTable.age[right], 165);
}

TEST_F(Stage1BossTest, GappedRingIsThickerAtPlayLevel2) {
    Difficulty = 2;
    BringIn();
    while (Age() < 909) Frame();
    const int before = Count(96, 176, 1.5f);
    Frame();
    EXPECT_EQ(Count(96, 176, 1.5f) - before, 71 * 3);  // |k| mod 7 <= 3, speeds 3, 2 and 4
}

TEST_F(Stage1BossTest, LosingASidePartCountsASecretDocksTheOtherAndLaysTheLasersAgain) {
    BringIn();
    while (Age() < 300) Frame();  // the parts hover less than 80 below the boss
    const float ox = EnemyTable.x[right] - EnemyTable.x[boss];
    const float oy = EnemyTable.y[right] - EnemyTable.y[boss];
    EnemyTable.hp[left] = 0;
    Frame();
    EXPECT_EQ(EnemyTable.free[left], 1);
    EXPECT_EQ(EnemyTable.variant[boss], 1);
    EXPECT_EQ(SecretKills, 1);
    EXPECT_EQ(Lasers(boss), 2);
    // the survivor starts docking from where it stood
    EXPECT_NEAR(BossWork[1], ox, 2);
    EXPECT_NEAR(BossWork[0], oy, 2);
    for (int f = 0; f < 200; ++f) Frame();
    EXPECT_GE(BossWork[0], 80);  // steps of 1 from where it stood, while below 80
    EXPECT_LT(BossWork[0], 81);
    EXPECT_FLOAT_EQ(BossWork[1], 0);
    EXPECT_FLOAT_EQ(EnemyTable.x[right], EnemyTable.x[boss]);
    EXPECT_FLOAT_EQ(EnemyTable.y[right], EnemyTable.y[boss] + BossWork[0]);
    // with a part gone the cycle no longer restarts: the time limit runs
    EXPECT_EQ(Age(), 501);
    EnemyTable.hp[right] = 0;
    Frame();
    EXPECT_EQ(EnemyTable.variant[boss], 0);
    EXPECT_EQ(SecretKills, 2);
}

TEST_F(Stage1BossTest, SidePartsDieWithTheBossWithoutCounting) {
    BringIn();
    while (Age() < 300) Frame();
    EnemyTable.hp[boss] = 0;
    Frame();
    EXPECT_EQ(EnemyTable.free[left], 1);
    EXPECT_EQ(EnemyTable.free[right], 1);
    EXPECT_EQ(SecretKills, 0);
}

TEST_F(Stage1BossTest, DropperBurstsIntoARingOnlyAtPlayLevel2) {
    for (int level : {1, 2}) {
        ResetStateGroup(EnemyState);
        ResetStateGroup(BulletState);
        Difficulty = level;
        const int d = SpawnEnemy(19, 6, 152, 4, 22, 320, 200, 1.3f, 1.2f, 180, 0.7f, 2, 11, 1, 255);
        int frames = 0;
        while (EnemyTable.free[d] == 0 && frames < 100) {
            UpdateEnemy(d);
            ++frames;
        }
        EXPECT_EQ(frames, 41) << "falls 2 a frame from 200 until below 280";
        EXPECT_EQ(Count(96, 176), level == 2 ? 6 : 0);
    }
}

TEST_F(Stage1BossTest, MidBossVolleysEvery120FramesFrom160AndStreamsFrom400) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        ResetStateGroup(EnemyState);
        ResetStateGroup(BulletState);
        Difficulty = level;
        BossActive = 1;
        FrameCounter = 2399;  // the mid-boss comes at 2400; its time runs out at 3600
        const int m = SpawnEnemy(35, 0, 883, 383, 141, 320, 556, 1.1f, 1.1f, 0, 0.85f, 0, 7, 800, 255);
        BossSlot = m;
        std::map<int, int> fired;
        while (EnemyTable.age[m] < 420 && EnemyTable.free[m] == 0) {
            const int before = LiveBullets();
            Frame();
            if (LiveBullets() > before) fired[EnemyTable.age[m]] = LiveBullets() - before;
        }
        // two columns of six needles, a ring of 15, two rings of 8; PL 2 three rings of 36
        const int volley = 12 + 15 + 16 + (level == 2 ? 108 : 0);
        EXPECT_EQ(fired[160], volley);
        EXPECT_EQ(fired[280], volley);
        EXPECT_EQ(fired[400], volley + 4);  // and the first of the four needle streams
        EXPECT_EQ(fired[405], 4);
        EXPECT_EQ(fired.size(), 7u);  // 160, 280, 400, 405, 410, 415, 420 and nothing else
    }
}

}  // namespace
}  // namespace kltest
