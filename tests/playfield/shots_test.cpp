// Player shots: burst volleys, the laser's reach and target, shot hits,
// Hyper erasing and full tables.
#include "playfield_fixture.h"

namespace kltest {
namespace {

class ShotsTest : public PlayfieldTest {};

TEST_F(ShotsTest, BurstVolleyPerShipType) {
    const struct {
        int ship, timer, shots;
        bool sound;
    } cases[] = {{1, 29, 9 + 10, true}, {2, 29, 7 + 6, true}, {3, 13, 7 + 6, true}, {1, 10, 0, false}, {1, 28, 0, false}};
    for (const auto& c : cases) {
        ClearShotTable();
        SoundRequest[6] = 0;
        ShipType = c.ship;
        ShotTimer = c.timer;
        PlayerX = 320;
        PlayerY = 400;
        FireBurst();
        EXPECT_EQ(ShotTimer, c.timer - 1);
        EXPECT_EQ(ShotsInUse(), c.shots) << c.ship << " " << c.timer;
        EXPECT_EQ(SoundRequest[6], c.sound ? 1 : 0);
    }
}

TEST_F(ShotsTest, ShipOneVolleyShotFields) {
    ShipType = 1;
    ShotTimer = 29;
    PlayerX = 320;
    PlayerY = 400;
    FireBurst();
    // first of the main volley: i = -4
    EXPECT_EQ(ShotTable.x[0], 304);
    EXPECT_EQ(ShotTable.y[0], 388);
    EXPECT_EQ(ShotTable.heading[0], 352);
    EXPECT_EQ(ShotTable.hscale[0], static_cast<float>(3 - 0.3 * 4));
    EXPECT_EQ(ShotTable.vscale[0], static_cast<float>(2 - 0.2 * 4));
    EXPECT_EQ(ShotTable.damage[0], static_cast<float>((1.1 - 0.2 * 4) * 0.7));
    EXPECT_EQ(ShotTable.speed[0], 12);
    // option volley: left then right for i = -2
    EXPECT_EQ(ShotTable.x[9], 320 - 22 - 10);
    EXPECT_EQ(ShotTable.heading[9], 342);
    EXPECT_EQ(ShotTable.x[10], 320 + 22 - 10);
    EXPECT_EQ(ShotTable.heading[10], 18);
    EXPECT_EQ(ShotTable.damage[9], static_cast<float>((1.5 - 0.5 * 2) * 0.8));
}

TEST_F(ShotsTest, HyperVolleyOnEverySixthFrame) {
    const struct {
        int ship, shots;
    } cases[] = {{1, 3 + 8}, {2, 3 + 4}, {3, 3 + 6}};
    for (const auto& c : cases) {
        ClearShotTable();
        ShipType = c.ship;
        HyperTimer = 500;
        HyperStock = 2;
        ShotTimer = 25;
        FireBurst();
        EXPECT_EQ(ShotsInUse(), c.shots) << c.ship;
        EXPECT_EQ(ShotTable.kind[0], SHOT_HYPER);
        const float c0 = c.ship == 3 ? static_cast<float>(0.4 * 2 + 1.5) : static_cast<float>(0.2 * 2 + 1.5);
        EXPECT_EQ(ShotTable.damage[0], c0);
    }
}

TEST_F(ShotsTest, HoldingShotStartsTheLaserOnTheFifteenthFrame) {
    Hold(KEY_SHOT);
    for (int f = 0; f < 14; ++f) ShotKeyAndLaser();
    EXPECT_EQ(ShotHold, 14);
    EXPECT_EQ(ShotsInUse(), 0);
    ShotKeyAndLaser();
    EXPECT_EQ(ShotHold, 55);
    EXPECT_EQ(LaserCharge, 55);
    ASSERT_EQ(ShotsInUse(), 1);
    EXPECT_EQ(ShotTable.kind[0], SHOT_LASER);
    // spawn top: 43.75 long, drawn at 1.3
    EXPECT_EQ(ShotTable.y[0], static_cast<float>(412 - 43.75f * 1.3 - 24));
    Hold(KEY_SHOT, false);
    ShotKeyAndLaser();
    EXPECT_EQ(ShotHold, 0);
    EXPECT_EQ(LaserCharge, 0);
}

// Fires one laser segment at full length and updates it, on a frame with
// neither a combo step nor a close hit.
void FireLaser() {
    ShotHold = 61;
    LaserCharge = 100;
    SpawnShot(12, 0, 0, 40, 0, PlayerX, 0, 1.2f, 1.3f, 0, 0.85f, 0, SHOT_LASER, 255, 1.05f);
    UpdateShot(0);
}

TEST_F(ShotsTest, LaserStopsAtTheNearestEnemyInItsColumn) {
    PlayerX = 320;
    PlayerY = 400;
    const int far = Enemy(320, 200, 10);
    const int nearE = Enemy(320, 300, 10);
    const int aside = Enemy(380, 350, 10);
    const int immune = Enemy(320, 340, 50000);
    FireLaser();
    const float d = static_cast<float>(((400 - 40) - 300 - 16 + 16) / 1.3);
    EXPECT_EQ(EnemyTable.hp[nearE], 10 - 1.05f);
    EXPECT_EQ(EnemyTable.hp[far], 10);
    EXPECT_EQ(EnemyTable.hp[aside], 10);
    EXPECT_EQ(EnemyTable.hp[immune], 50000);
    EXPECT_EQ(LaserCharge, static_cast<float>(d / 8.75 + 50));
    EXPECT_EQ(LaserTipY, static_cast<float>(368 - 1.3 * d));
    EXPECT_EQ(Score, 10);
    EXPECT_EQ(ShotTable.free[0], 1);
}

TEST_F(ShotsTest, ShipTwoLaserPiercesWeakEnemies) {
    ShipType = 2;
    PlayerX = 320;
    PlayerY = 400;
    const int strong = Enemy(320, 200, 10);
    const int weak = Enemy(320, 300, 2);
    FireLaser();
    EXPECT_EQ(EnemyTable.hp[weak], 2 - 1.05f);
    EXPECT_EQ(EnemyTable.hp[strong], 10 - 1.05f);
    EXPECT_EQ(LaserTipY, static_cast<float>(368 - 1.3 * static_cast<float>((360 - 200) / 1.3)));
}

TEST_F(ShotsTest, LaserCutsThinEnemyBeamsAtItsTip) {
    PlayerX = 320;
    PlayerY = 400;
    const struct {
        float hScale;
        int hyper;
        bool cut;
    } cases[] = {{1.0f, 0, true}, {1.5f, 0, false}, {1.5f, 500, true}};
    for (const auto& c : cases) {
        ClearBulletTable();
        HyperTimer = c.hyper;
        const int beam = SpawnBullet(12, 160, 0, 40, 0, 320, 0, c.hScale, 1, 0, 0.8f, 0, 1, 255);
        BulletTable.laserLength[beam] = 300;
        ShotHold = 61;
        LaserCharge = 60;  // 87.5 long: the tip is at 368 - 1.3 x 87.5
        SpawnShot(12, 0, 0, 40, 0, PlayerX, 0, 1.2f, 1.3f, 0, 0.85f, 0, SHOT_LASER, 255, 1.05f);
        UpdateShot(0);
        const float tip = 368 - 1.3f * 87.5f;
        EXPECT_NEAR(BulletTable.laserLength[beam], c.cut ? tip : 300, 0.01) << c.hScale << " " << c.hyper;
        EXPECT_EQ(BulletTable.delay[beam], c.cut ? 50 : 0);
    }
}

TEST_F(ShotsTest, BurstShotHitsEveryEnemyItOverlaps) {
    const int a = Enemy(300, 200, 10);
    const int b = Enemy(306, 200, 10);
    SpawnShot(19, 31, 149, 6, 35, 303, 212, 1, 1, 0, 0.85f, 12, SHOT_BURST, 255, 0.5f);
    UpdateShot(0);
    EXPECT_EQ(Score, 20);
    EXPECT_EQ(EnemyTable.hp[a], 9.5f);
    EXPECT_EQ(EnemyTable.hp[b], 9.5f);
    EXPECT_EQ(ShotTable.free[0], 1);
}

TEST_F(ShotsTest, HyperShotErasesWornBulletsIntoAttractedItems) {
    HyperStock = 0;
    ShipType = 1;
    const int b = SpawnBullet(0, 0, 48, 16, 16, 300, 200, 1, 1, 0, 0.5f, 0, 0, 255);
    BulletTable.eraseResist[b] = 2;
    SpawnShot(19, 0, 256, 24, 64, 300, 216, 1, 1, 0, 0.85f, 16, SHOT_HYPER, 255, 1);
    UpdateShot(0);
    EXPECT_EQ(BulletTable.free[b], 0);
    EXPECT_FLOAT_EQ(BulletTable.eraseResist[b], 2 - 1.1f);
    ShotTable.y[0] = 216;
    UpdateShot(0);
    EXPECT_EQ(BulletTable.free[b], 1);
    ASSERT_EQ(ItemsInUse(), 1);
    EXPECT_EQ(ItemTable.attracted[0], 1);
}

TEST_F(ShotsTest, FullTablesRefuseSpawns) {
    for (int i = 0; i < SHOT_SLOTS; ++i) SpawnShot(19, 0, 0, 4, 4, 300, 300, 1, 1, 0, 0.85f, 0, 1, 255, 1);
    ASSERT_EQ(ShotsInUse(), SHOT_SLOTS);
    const float lastX = ShotTable.x[SHOT_SLOTS - 1];
    SpawnShot(19, 0, 0, 4, 4, 999, 300, 1, 1, 0, 0.85f, 0, 1, 255, 1);
    EXPECT_EQ(ShotTable.x[SHOT_SLOTS - 1], lastX);

    for (int i = 0; i < ITEM_SLOTS; ++i) SpawnItem(0, 208, 192, 16, 16, 300, 100, 0, 1);
    ASSERT_EQ(ItemsInUse(), ITEM_SLOTS);
    LastItemSlot = 7;
    SpawnItem(0, 208, 192, 16, 16, 999, 100, 0, 1);
    EXPECT_EQ(LastItemSlot, 7);
    // a cancelled bullet still disappears
    const int b = SpawnBullet(0, 0, 48, 16, 16, 300, 200, 1, 1, 0, 0.5f, 0, 0, 255);
    ConvertBulletsToItems();
    EXPECT_EQ(BulletTable.free[b], 1);
    EXPECT_EQ(ItemsInUse(), ITEM_SLOTS);
}

}  // namespace
}  // namespace kltest
