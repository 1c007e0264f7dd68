// Bomb and Hyper arithmetic, kill and laser scoring, the combo gauge drain
// and the items' homing.
#include "core/slot_table.h"
#include "playfield_fixture.h"

namespace kltest {
namespace {

// The tests call the scoring and key routines directly instead of running whole frames, so timers
// and gauges change only through the calls shown. Gauge results count in twos, because one
// AddHyperGauge call adds 2.
class ScoringTest : public PlayfieldTest {};

// Counts the sounds started since the log was last cleared, leaving out other audio events.
int Plays() {
    int n = 0;
    for (const auto& e : headless::AudioLog()) n += e.op == headless::AudioEvent::Play;
    return n;
}

TEST_F(ScoringTest, HyperStartSpendsEveryStockedThousand) {
    HyperGauge = 3500;
    Hold(KEY_HYPER);
    HyperStartKey();
    // 3500 splits into 3 whole thousands, which become stock, and a remainder of 500 that stays in
    // the gauge.
    EXPECT_EQ(HyperStock, 3);
    EXPECT_EQ(HyperGauge, 500);
    EXPECT_EQ(HyperTimer, 1024);
    EXPECT_EQ(HyperLevel, 1);
    EXPECT_EQ(HitGauge, 67);
    EXPECT_EQ(InvulnTimer, 128);
}

TEST_F(ScoringTest, HyperDurationByShipAndBoss) {
    const struct {
        int ship;
        uint8_t boss;
        int timer;
    } cases[] = {{1, 0, 1024}, {2, 1, 512}, {3, 0, 2048}, {3, 1, 1024}};
    for (const auto& c : cases) {
        ShipType = c.ship;
        BossActive = c.boss;
        EXPECT_EQ(HyperDuration(), c.timer) << c.ship << static_cast<int>(c.boss);
    }
}

TEST_F(ScoringTest, SecondPressEndsHyperAtTheThresholdWithRefund) {
    const struct {
        int ship;
        uint8_t boss;
        int threshold;
        double full;
    } cases[] = {{1, 0, 850, 1024}, {2, 1, 388, 1024}, {3, 0, 1900, 2048}, {3, 1, 850, 2048}};
    for (const auto& c : cases) {
        ShipType = c.ship;
        BossActive = c.boss;
        HyperStock = 3;
        HyperGauge = 0;
        // Starting 2 above the threshold shows both sides of the limit: the first run reaches
        // threshold + 1, where the held key is ignored, and the second reaches the threshold and
        // ends Hyper.
        HyperTimer = c.threshold + 2;
        Hold(KEY_HYPER);
        HyperRun();
        EXPECT_EQ(HyperTimer, c.threshold + 1);
        HyperRun();
        EXPECT_EQ(HyperTimer, 0);
        EXPECT_EQ(HyperStock, 0);
        EXPECT_EQ(HyperGauge, static_cast<int>(3 * 1000.0 * c.threshold / c.full / 2)) << c.ship;
        EXPECT_EQ(InvulnTimer, 128);
    }
}

TEST_F(ScoringTest, HoldingHyperFromTheStartEndsItAfter174Frames) {
    HyperGauge = 1000;
    Hold(KEY_HYPER);
    int frames = 0;
    do {
        // The start key comes before the run, so the first frame already counts one down. The
        // timer falls from 1024 to 850 in 174 frames, and the emptied gauge cannot start Hyper
        // again meanwhile.
        HyperStartKey();
        HyperRun();
        ++frames;
    } while (HyperTimer > 0 && frames < 2000);
    EXPECT_EQ(frames, 174);
    EXPECT_EQ(HyperGauge, static_cast<int>(1 * 1000.0 * 850 / 1024 / 2));
}

TEST_F(ScoringTest, HyperKeyDoesNothingDuringABomb) {
    HyperGauge = 5000;
    BombActive = 1;
    Hold(KEY_HYPER);
    HyperStartKey();
    EXPECT_EQ(HyperTimer, 0);
    EXPECT_EQ(HyperGauge, 5000);
}

TEST_F(ScoringTest, HyperLevelCapsAtFiveAndEasyNeverRaisesIt) {
    Hold(KEY_HYPER);
    for (int i = 0; i < 6; ++i) {
        // A start spends the gauge, so it is refilled before every press. The timer is never run
        // down here, so the later presses start Hyper again while it is still active.
        HyperGauge = 1000;
        HyperStartKey();
    }
    EXPECT_EQ(HyperLevel, 5);
    HyperLevel = 0;
    EasyFlag = 1;
    HyperGauge = 1000;
    HyperStartKey();
    EXPECT_EQ(HyperLevel, 0);
}

TEST_F(ScoringTest, ManualBombEndsHyperWithoutRefund) {
    HyperTimer = 600;
    HyperStock = 2;
    HyperLevel = 3;
    HyperGauge = 100;
    Bombs = 2;
    ComboCount = 12;
    Hold(KEY_BOMB);
    ManualBombKey();
    EXPECT_EQ(Bombs, 1);
    EXPECT_EQ(HyperTimer, 0);
    // Unlike the second key press, a Bomb pays nothing back for the unused stock: the gauge keeps
    // its 100.
    EXPECT_EQ(HyperGauge, 100);
    EXPECT_EQ(HyperLevel, 2);
    EXPECT_EQ(ComboCount, 0);
    EXPECT_EQ(InvulnTimer, 214);
    EXPECT_EQ(SoundRequest[15], 1);
    ASSERT_EQ(ShotsInUse(), 1);
    EXPECT_EQ(ShotTable.kind[0], SHOT_BOMB);
    // the blast blocks the next Bomb
    ManualBombKey();
    EXPECT_EQ(Bombs, 1);
}

TEST_F(ScoringTest, BombWithAFullShotTableDoesNotLockLaterBombs) {
    // With every slot taken, the blast has nowhere to go.
    for (int i = 0; i < SHOT_SLOTS; ++i) UseSlot(ShotTable, i);
    Bombs = 2;
    Hold(KEY_BOMB);
    ManualBombKey();
    // The Bomb is spent even without a blast, but BombActive stays 0. Were it set with no blast to
    // end it, later Bombs would be blocked.
    EXPECT_EQ(Bombs, 1);
    EXPECT_EQ(BombActive, 0);
    ClearShotTable();
    ManualBombKey();
    EXPECT_EQ(Bombs, 0);
    EXPECT_EQ(BombActive, 1);
}

TEST_F(ScoringTest, HyperSoundOnEachNewThousandButNotAtTheCap) {
    const struct {
        int before;
        bool sound;
    } cases[] = {{998, true}, {999, true}, {1000, false}, {9997, false}, {9999, false}};
    for (const auto& c : cases) {
        HyperGauge = c.before;
        headless::ClearAudioLog();
        AddHyperGauge();
        EXPECT_EQ(Plays(), c.sound ? 1 : 0) << c.before;
    }
    EXPECT_EQ(HyperGauge, 9999);
}

TEST_F(ScoringTest, KillDuringHyperAdvancesTheComboOncePerStock) {
    const int e = Enemy(300, 200, 4);
    HyperTimer = 500;
    HyperStock = 3;
    HyperGauge = 100;
    HitGauge = 10;
    KillScoring(e, 5);
    // One step for the kill and one for each of the 3 stocks.
    EXPECT_EQ(ComboCount, 4);
    // The kill makes one gauge call, worth 2, and each stock makes two more, worth 4: 114 in all.
    EXPECT_EQ(HyperGauge, 100 + 2 + 3 * 4);
    EXPECT_EQ(ChainBonus, 200);
    // The chain bonus grows by 50 with each step and is added to the score each time, 500 in
    // total.
    EXPECT_EQ(Score, 50 + 100 + 150 + 200);
    EXPECT_EQ(HitGauge, 67);
    EXPECT_EQ(ItemsInUse(), 5);
    EXPECT_EQ(ItemTable.attracted[0], 0);
}

TEST_F(ScoringTest, KillGaugeFromMaxHpWithAndWithoutTheLaser) {
    const int e = Enemy(300, 200, 1);
    // A gauge below zero means the combo has lapsed, so this kill starts a new one.
    HitGauge = -5;
    ChainTotal = 900;
    KillScoring(e, 0);
    EXPECT_EQ(HitGauge, 50);
    EXPECT_EQ(ChainTotal, 0);  // the step came first, then the broken combo cleared it
    HitGauge = 0;
    // With the laser charged, the same enemy fills the gauge to only 10 instead of 50.
    LaserCharge = 60;
    KillScoring(e, 0);
    EXPECT_EQ(HitGauge, 10);
}

TEST_F(ScoringTest, ComboDisplayFollowsFromTheTenthKill) {
    const int e = Enemy(300, 200, 1);
    ComboDisplay = 0;
    // One slot is scored again and again: KillScoring reads the enemy's record, and the test
    // leaves the enemy in place.
    for (int k = 1; k <= 9; ++k) KillScoring(e, 0);
    EXPECT_EQ(ComboDisplay, 0);
    KillScoring(e, 0);
    EXPECT_EQ(ComboDisplay, 10);
    KillScoring(e, 0);
    EXPECT_EQ(ComboDisplay, 11);
}

TEST_F(ScoringTest, LaserComboStepDuringABossShowsFromOne) {
    BossActive = 1;
    ShotHold = 60;
    HyperGauge = 0;
    LaserScoring(30);
    EXPECT_EQ(ComboCount, 1);
    // Without a boss the counter stays hidden until ten; here the first step already shows.
    EXPECT_EQ(ComboDisplay, 1);
    EXPECT_EQ(HyperGauge, 2 * (3 + 2));
    // One frame later the hold no longer falls on a step, so the combo stays at 1.
    ShotHold = 61;
    LaserScoring(30);
    EXPECT_EQ(ComboCount, 1);
}

TEST_F(ScoringTest, LaserComboStepGaugeCalls) {
    const struct {
        uint8_t boss, easy;
        int ship, stage, calls;
    } cases[] = {{0, 0, 1, 1, 2}, {1, 0, 1, 1, 5}, {0, 1, 1, 1, 4}, {0, 0, 3, 1, 4}, {0, 0, 2, 7, 6}, {1, 1, 3, 7, 13}};
    for (const auto& c : cases) {
        BossActive = c.boss;
        EasyFlag = c.easy;
        ShipType = c.ship;
        StageNumber = c.stage;
        HyperGauge = 0;
        ShotHold = 60;
        LaserScoring(60);
        EXPECT_EQ(HyperGauge, 2 * c.calls) << static_cast<int>(c.boss) << static_cast<int>(c.easy) << c.ship << c.stage;
    }
}

TEST_F(ScoringTest, DrainClearsTheShownComboAtMinusSixty) {
    const struct {
        float before, after;
        int display;
    } cases[] = {{0.5f, -0.5f, 25}, {-58, -59, 25}, {-59, -240, 0}};
    for (const auto& c : cases) {
        HitGauge = c.before;
        ComboCount = 25;
        ComboDisplay = 25;
        DrainComboGauge();
        EXPECT_EQ(HitGauge, c.after);
        EXPECT_EQ(ComboDisplay, c.display);
        EXPECT_EQ(ComboCount, 0);
    }
}

TEST_F(ScoringTest, ItemHomesWithin200PixelsAndFallsBeyond) {
    PlayerX = 300;
    PlayerY = 400;
    SpawnItem(0, 208, 192, 16, 16, 300, 200, 0, 1);
    // Half a pixel higher makes the distance 200.5, just outside the homing range; the first item,
    // at exactly 200, is still inside.
    SpawnItem(0, 208, 192, 16, 16, 300, 199.5f, 0, 1);
    UpdateItem(0);
    UpdateItem(1);
    EXPECT_EQ(ItemTable.y[0], 206);     // homed 6 pixels toward the ship
    EXPECT_EQ(ItemTable.y[1], 202.5f);  // fell 3 pixels
}

TEST_F(ScoringTest, ItemCollectedScoresByComboAndBestCombo) {
    PlayerX = 300;
    PlayerY = 400;
    ComboCount = 3;
    MaxCombo = 20;
    SpawnItem(0, 208, 192, 16, 16, 305, 390, 0, 1);
    UpdateItem(0);
    EXPECT_EQ(ItemTable.free[0], 1);
    EXPECT_EQ(GoldCount, 1);
    // The current combo is worth 10 a step and the best combo 5: 30 + 100 = 130.
    EXPECT_EQ(Score, 3 * 10 + 20 * 5);
}

TEST_F(ScoringTest, CancelledBulletsBecomeAttractedItemsButLasersStay) {
    const int ball = SpawnBullet(0, 0, 48, 16, 16, 300, 200, 1, 1, 0, 0.5f, 0, 0, 255);
    const int laser = SpawnBullet(12, 160, 0, 40, 0, 300, 100, 1, 1.4f, 0, 0.8f, 0, 1, 255);
    // Apart from its x, this bullet differs from the first only in the 18 near the end, and that
    // is enough to keep it from being cancelled.
    const int hard = SpawnBullet(0, 0, 48, 16, 16, 250, 200, 1, 1, 0, 0.5f, 0, 18, 255);
    ConvertBulletsToItems();
    EXPECT_EQ(BulletTable.free[ball], 1);
    EXPECT_EQ(BulletTable.free[laser], 0);
    EXPECT_EQ(BulletTable.free[hard], 0);
    ASSERT_EQ(ItemsInUse(), 1);
    // The item made from a bullet starts out attracted, unlike those dropped by a kill above.
    EXPECT_EQ(ItemTable.attracted[0], 1);
    FrameCounter = -5;
    ConvertBulletsToItems();
    EXPECT_EQ(BulletTable.free[hard], 0);
}

}  // namespace
}  // namespace kltest
