// Player shots: burst volleys, the laser's reach and target, shot hits,
// Hyper erasing and full tables.
#include <algorithm>
#include <iterator>
#include <utility>

#include "core/slot_table.h"
#include "playfield_fixture.h"

namespace kltest {
namespace {

// Drives shots one at a time through UpdateShot(0), or all together through UpdateShots, and
// compares score, enemy HP, bullets and slot flags with hand-worked values. The tables and
// counters are globals, so cases that share a body clear or reset what an earlier case changed.
// Index 0 is the shot just spawned, which holds while the shot table is empty beforehand. Shots
// move before they test for hits, so a burst shot of speed 12 is spawned 12 pixels below its
// target and a Hyper shot of speed 16 is spawned 16 below.
class ShotsTest : public PlayfieldTest {
protected:
    // A Hyper shot over a bullet it erases, with the seed set so that the
    // erase passes the bonus enemy's 24-in-500 draw at Hyper level 5;
    // returns where the enemy appears.
    static std::pair<int, int> ArmBonusSummon(int hyperLevel = 5) {
        HyperLevel = hyperLevel;
        ShipType = 1;
        HyperStock = 0;
        // Tries seeds from 1 upward until the first draw modulo 500 is 23 or less, which 24 of the
        // 500 remainders satisfy. The seed found depends on Rand alone, so a changed generator
        // just moves the search on.
        uint32_t seed = 1;
        for (;; ++seed) {
            SeedRand(seed);
            if (Rand() % 500 <= 23) break;
        }
        // Replays the sequence from the found seed: the first draw is the chance itself and is
        // thrown away, the second gives y (68 to 131) and the third gives x (200 to 439). Swapping
        // the last two would predict the wrong spot.
        SeedRand(seed);
        Rand();
        const int wantY = 68 + Rand() % 64;
        const int wantX = 200 + Rand() % 240;
        // Rewinds the generator so that the coming update makes the same three draws. Nothing
        // between here and that update may call Rand.
        SeedRand(seed);
        const int b = SpawnBullet(0, 0, 48, 16, 16, 300, 200, 1, 1, 0, 0.5f, 0, 0, 255);
        // One hit must be enough to erase the bullet: a ship 1 Hyper shot at stock 0 wears off
        // 1.1, more than the 1 set here.
        BulletTable.eraseResist[b] = 1;
        SpawnShot(19, 0, 256, 24, 64, 300, 216, 1, 1, 0, 0.85f, 16, SHOT_HYPER, 255, 1);
        return {wantX, wantY};
    }
};

// The volley goes out on one particular timer value: ship 1 fires when called at 29 but not at 28
// or 10, and ship 3 fires at 13. The counts are the main fan plus the option shots, so ship 1
// gives 9 + 10 = 19. The timer drops by one whether or not shots leave.
TEST_F(ShotsTest, BurstVolleyPerShipType) {
    const struct {
        int ship, timer, shots;
        bool sound;
    } cases[] = {
        {1, 29, 9 + 10, true}, {2, 29, 7 + 6, true}, {3, 13, 7 + 6, true}, {1, 10, 0, false}, {1, 28, 0, false}};
    for (const auto& c : cases) {
        ClearShotTable();
        // Cleared per case, or the request left by a firing row would show up in the silent rows
        // after it.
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

// The hot spot is the rectangle's centre, halves kept: (srcW/2, srcH/2).
TEST_F(ShotsTest, ShotsAndItemsCentreOddRectangles) {
    // Both tables start empty, so the shot and the item land in slot 0, where the sprites are
    // read. Odd sizes are what expose an integer division: 75 / 2 would give 37 instead of 37.5.
    ClearShotTable();
    ClearItemTable();
    ASSERT_TRUE(SpawnShot(12, 0, 0, 75, 33, 320, 240, 1, 1, 0, 0.5f, 0, SHOT_BURST, 255, 1));
    EXPECT_EQ(ShotTable.sprite[0]->hotX, 37.5f);
    EXPECT_EQ(ShotTable.sprite[0]->hotY, 16.5f);
    SpawnItem(0, 208, 192, 15, 17, 320, 240, 0, 1);
    EXPECT_EQ(ItemTable.sprite[0]->hotX, 7.5f);
    EXPECT_EQ(ItemTable.sprite[0]->hotY, 8.5f);
}

// Slots fill in firing order, so slots 0 to 8 hold the main fan from i = -4 to 4 and slot 9 starts
// the option shots. Reordering the spawns in FireBurst breaks these indices even if the picture on
// screen stays the same.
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
    // Expected values are worked out in double and narrowed once, as exact equality needs the same
    // rounding. For i = -4 they come to 3 - 1.2 = 1.8 across, 2 - 0.8 = 1.2 along, and damage (1.1
    // - 0.8) x 0.7 = 0.21.
    EXPECT_EQ(ShotTable.hscale[0], static_cast<float>(3 - 0.3 * 4));
    EXPECT_EQ(ShotTable.vscale[0], static_cast<float>(2 - 0.2 * 4));
    EXPECT_EQ(ShotTable.damage[0], static_cast<float>((1.1 - 0.2 * 4) * 0.7));
    EXPECT_EQ(ShotTable.speed[0], 12);
    // option volley: left then right for i = -2
    EXPECT_EQ(ShotTable.x[9], 320 - 22 - 10);
    // The pair mirrors about straight up: 342 is 18 degrees left of 360, and its partner in slot
    // 10 has heading 18.
    EXPECT_EQ(ShotTable.heading[9], 342);
    EXPECT_EQ(ShotTable.x[10], 320 + 22 - 10);
    EXPECT_EQ(ShotTable.heading[10], 18);
    EXPECT_EQ(ShotTable.damage[9], static_cast<float>((1.5 - 0.5 * 2) * 0.8));
}

// The call takes the timer from 25 to 24, a multiple of six, while the Hyper is running. Three
// shots are common to the ships and the rest differ by ship, so ship 1 fires 3 + 8 = 11.
TEST_F(ShotsTest, HyperVolleyOnEverySixthFrame) {
    const struct { int ship, shots; } cases[] = {{1, 3 + 8}, {2, 3 + 4}, {3, 3 + 6}};
    for (const auto& c : cases) {
        ClearShotTable();
        ShipType = c.ship;
        HyperTimer = 500;
        HyperStock = 2;
        ShotTimer = 25;
        FireBurst();
        EXPECT_EQ(ShotsInUse(), c.shots) << c.ship;
        EXPECT_EQ(ShotTable.kind[0], SHOT_HYPER);
        // Ship 3 gains 0.4 damage per Hyper in stock and the other two gain 0.2. At stock 2 that
        // makes 2.3 against 1.9.
        const float c0 = c.ship == 3 ? static_cast<float>(0.4 * 2 + 1.5) : static_cast<float>(0.2 * 2 + 1.5);
        EXPECT_EQ(ShotTable.damage[0], c0);
    }
}

TEST_F(ShotsTest, HoldingShotStartsTheLaserOnTheFifteenthFrame) {
    Hold(KEY_SHOT);
    // Fourteen held frames only count up and spawn nothing. The fifteenth makes ShotHold jump from
    // 14 to 55 and sets the charge to match, so ShotHold is not a plain frame count once the laser
    // is on.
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
    // A single call with the key up drops both counters to 0, so the next laser has to be held for
    // from the start.
    ShotKeyAndLaser();
    EXPECT_EQ(ShotHold, 0);
    EXPECT_EQ(LaserCharge, 0);
}

// Under Hyper the segment uses a 75 pixel wide source instead of 40, with a smaller horizontal
// scale, and its damage grows with the stock. Ship 3 also changes its base, from 0.9 to 1.05: at
// stock 2 it deals 0.8 + 1.05 = 1.85. The stock 7 row shows that the growth has not levelled off
// by then, giving 2.45.
TEST_F(ShotsTest, LaserSegmentFormByShipAndHyperStock) {
    const struct {
        int ship, hyper, stock;
        float srcW, hscale, damage;
    } cases[] = {
        {1, 0, 0, 40, 1.2f, static_cast<float>(1.05)},
        {2, 0, 0, 40, 1.5f, static_cast<float>(1.2)},
        {3, 0, 0, 40, 1.2f, static_cast<float>(0.9)},
        {1, 500, 2, 75, 0.9f, static_cast<float>(0.2 * 2 + 1.05)},
        {1, 500, 7, 75, 0.9f, static_cast<float>(0.2 * 7 + 1.05)},
        {2, 500, 3, 75, 1.2f, static_cast<float>(0.2 * 3 + 1.2)},
        {3, 500, 1, 75, 0.9f, static_cast<float>(0.4 * 1 + 1.05)},
        {3, 500, 2, 75, 0.9f, static_cast<float>(0.4 * 2 + 1.05)},
    };
    Hold(KEY_SHOT);
    for (const auto& c : cases) {
        ClearShotTable();
        ShipType = c.ship;
        HyperTimer = c.hyper;
        HyperStock = c.stock;
        // Already past the point where the laser starts, so a single call spawns one segment. The
        // counters are set again per case because the call moves them on.
        ShotHold = 60;
        LaserCharge = 70;
        ShotTimer = 5;
        ShotKeyAndLaser();
        ASSERT_EQ(ShotsInUse(), 1);
        float x, y, w, h;
        ShotTable.sprite[0]->GetTextureRect(&x, &y, &w, &h);
        EXPECT_EQ(w, c.srcW) << c.ship << " " << c.stock;
        EXPECT_EQ(ShotTable.hscale[0], c.hscale) << c.ship << " " << c.stock;
        EXPECT_EQ(ShotTable.damage[0], c.damage) << c.ship << " " << c.stock;
    }
}

// Fires one laser segment at full length and updates it, on a frame with
// neither a combo step nor a close hit.
void FireLaser() {
    ShotHold = 61;
    // Charge 100 is a beam of (100 - 50) x 8.75 = 437.5 pixels, 568.75 when drawn at 1.3. From y
    // 368 that goes past the top of the field, so the enemies alone decide where it stops.
    LaserCharge = 100;
    SpawnShot(12, 0, 0, 40, 0, PlayerX, 0, 1.2f, 1.3f, 0, 0.85f, 0, SHOT_LASER, 255, 1.05f);
    UpdateShot(0);
}

TEST_F(ShotsTest, LaserStopsAtTheNearestEnemyInItsColumn) {
    PlayerX = 320;
    PlayerY = 400;
    // Four enemies separate the rules: two in the ship's column at different heights, one 60
    // pixels to the side, and an immune one nearest of all that must neither stop the beam nor
    // lose HP.
    const int far = Enemy(320, 200, 10);
    const int nearE = Enemy(320, 300, 10);
    const int aside = Enemy(380, 350, 10);
    const int immune = Enemy(320, 340, 50000);
    FireLaser();
    // The gap from y 360 to the enemy at 300 is 60 screen pixels, or about 46.15 before the 1.3
    // scale. The charge is cut back to that length, 46.15 / 8.75 + 50, about 55.27, and the tip
    // ends at 368 - 60 = 308.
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

// The enemy with 2 HP takes its 1.05 and lets the beam through, while the one with 10 HP takes the
// same damage and stops it. The tip is therefore set by the farther enemy, at 368 - 160 = 208.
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
        // The beam reaches down to 300, past the laser's tip at 254.25, so there is a stretch to
        // cut away. A cut leaves its length at the tip and sets a delay of 50. Width decides it:
        // scale 1.5 resists the plain laser but not the one under Hyper.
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

// The shot at x 303 lies between enemies at 300 and 306. Each loses the full 0.5 and scores 10,
// and the slot is freed after the hits, not at the first one.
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

// Being absorbed and doing damage are separate outcomes. An intangible enemy, or one whose age is
// still negative, uses up the shot and scores 10 but keeps its HP, while one with 50000 HP is
// passed by with no score.
TEST_F(ShotsTest, BurstShotAgainstImmuneIntangibleAndUnbornEnemies) {
    const struct {
        float maxHp;
        uint8_t intangible;
        int age;
        bool absorbed;
        float hpAfter;
    } cases[] = {{10, 0, 0, true, 9.5f}, {50000, 0, 0, false, 50000}, {10, 1, 0, true, 10}, {10, 0, -3, true, 10}};
    for (const auto& c : cases) {
        ClearEnemyTable();
        ClearShotTable();
        Score = 0;
        const int e = Enemy(300, 200, c.maxHp);
        EnemyTable.intangible[e] = c.intangible;
        EnemyTable.age[e] = c.age;
        SpawnShot(19, 31, 149, 6, 35, 300, 212, 1, 1, 0, 0.85f, 12, SHOT_BURST, 255, 0.5f);
        UpdateShot(0);
        EXPECT_EQ(ShotTable.free[0], c.absorbed ? 1 : 0) << c.maxHp << static_cast<int>(c.intangible) << c.age;
        EXPECT_EQ(Score, c.absorbed ? 10 : 0);
        EXPECT_EQ(EnemyTable.hp[e], c.hpAfter);
    }
}

TEST_F(ShotsTest, CloseLaserHitOnEvenFramesDoublesDamageAndFeedsTheGauge) {
    PlayerX = 320;
    PlayerY = 400;
    // The hold count's parity is what differs: on 62 the hit counts twice, leaving 10 - 2.1 = 7.9
    // and adding 2 to the gauge, while on 61 it counts once and the gauge stays at 0.
    const struct {
        int hold;
        float hpAfter;
        int gauge;
    } cases[] = {{62, 10 - 1.05f - 1.05f, 2}, {61, 10 - 1.05f, 0}};
    for (const auto& c : cases) {
        ClearEnemyTable();
        HyperGauge = 0;
        const int e = Enemy(320, 350, 10);  // bottom 16 px below, within 64 of the ship
        ShotHold = c.hold;
        // Restored per case, since a hit shortens the charge to the enemy's distance.
        LaserCharge = 100;
        SpawnShot(12, 0, 0, 40, 0, PlayerX, 0, 1.2f, 1.3f, 0, 0.85f, 0, SHOT_LASER, 255, 1.05f);
        UpdateShot(0);
        EXPECT_EQ(EnemyTable.hp[e], c.hpAfter) << c.hold;
        EXPECT_EQ(HyperGauge, c.gauge) << c.hold;
    }
}

TEST_F(ShotsTest, LaserComboPeriodByBossAndHyper) {
    PlayerX = 320;
    PlayerY = 400;
    // The hold count at which a laser hit adds to the combo depends on the boss flag and the
    // Hyper. A hold of 90 steps with a boss but not without, and at Hyper stock 3 a hold of 56
    // steps while 60 does not.
    const struct {
        uint8_t boss;
        int hyper, stock, hold;
        bool step;
    } cases[] = {{0, 0, 0, 120, true},  {0, 0, 0, 90, false},   {1, 0, 0, 90, true},
                 {0, 500, 3, 56, true}, {0, 500, 3, 60, false}, {1, 500, 3, 65, true}};
    for (const auto& c : cases) {
        ClearEnemyTable();
        ClearShotTable();
        ComboCount = 0;
        BossActive = c.boss;
        HyperTimer = c.hyper;
        HyperStock = c.stock;
        Enemy(320, 200, 10);  // far from the ship: no close hit
        ShotHold = c.hold;
        LaserCharge = 100;
        SpawnShot(12, 0, 0, 40, 0, PlayerX, 0, 1.2f, 1.3f, 0, 0.85f, 0, SHOT_LASER, 255, 1.05f);
        UpdateShot(0);
        EXPECT_EQ(ComboCount, c.step ? 1 : 0) << static_cast<int>(c.boss) << " " << c.stock << " " << c.hold;
    }
}

TEST_F(ShotsTest, BombBlastLivesItsSpanDamagingTangibleEnemies) {
    const struct { int kind, life; } cases[] = {{SHOT_BOMB, 150}, {SHOT_AUTOBOMB, 40}};
    for (const auto& c : cases) {
        ClearEnemyTable();
        ClearShotTable();
        const int hit = Enemy(300, 200, 1000);
        const int ghost = Enemy(200, 200, 1000);
        EnemyTable.intangible[ghost] = 1;
        BombActive = 1;
        SpawnShot(11, 0, 0, 100, 100, PlayerX, PlayerY, 2, 2, 0, 0.86f, 0, c.kind, 255, 0.3f);
        // One update short of its life, the blast must still hold both its slot and BombActive.
        // The next update ends the two together, so a bomb cannot count as active without its
        // shot.
        for (int u = 1; u < c.life; ++u) UpdateShot(0);
        EXPECT_EQ(BombActive, 1) << c.kind;
        EXPECT_EQ(ShotTable.free[0], 0);
        UpdateShot(0);
        EXPECT_EQ(BombActive, 0) << c.kind;
        EXPECT_EQ(ShotTable.free[0], 1);
        float hp = 1000;
        // Subtracts step by step in float, as the enemy's HP does, because 1000 - 0.3 x life in
        // one go could round differently. The count includes the final update, so the blast still
        // does damage on the frame it ends.
        for (int u = 0; u < c.life; ++u) hp -= 0.3f;
        EXPECT_EQ(EnemyTable.hp[hit], hp);
        EXPECT_EQ(EnemyTable.hp[ghost], 1000);
    }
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
    // The first update carried the shot up to y 200, so it is put back to meet the bullet again.
    // The wear left is 2 - 1.1 = 0.9, which the second hit takes below zero.
    ShotTable.y[0] = 216;
    UpdateShot(0);
    EXPECT_EQ(BulletTable.free[b], 1);
    ASSERT_EQ(ItemsInUse(), 1);
    EXPECT_EQ(ItemTable.attracted[0], 1);
}

// The wear is subtracted in double precision, so 6 - 5 x 1.2 stays just above
// zero in the float and takes a sixth hit.
TEST_F(ShotsTest, HyperShotWearByShipAndStock) {
    // The hit counts bound the wear per hit: with ship 3, six hits finish 6 at stock 0 and 24 at
    // stock 9, so each hit takes between 1 and 1.2 in the first case and between 4 and 4.8 in the
    // second.
    const struct {
        int ship, stock;
        float resist;
        int hitsToErase;
    } cases[] = {{1, 0, 1, 1}, {1, 0, 2, 2}, {2, 4, 5, 3}, {3, 0, 6, 6}, {3, 3, 12, 6}, {3, 9, 24, 6}};
    for (const auto& c : cases) {
        ClearBulletTable();
        ClearShotTable();
        ShipType = c.ship;
        HyperStock = c.stock;
        HyperLevel = 0;
        const int b = SpawnBullet(0, 0, 48, 16, 16, 300, 200, 1, 1, 0, 0.5f, 0, 0, 255);
        BulletTable.eraseResist[b] = c.resist;
        int hits = 0;
        // The limit of 50 turns a bullet that never wears out into a failed count instead of an
        // endless loop.
        while (!BulletTable.free[b] && hits < 50) {
            SpawnShot(19, 0, 256, 24, 64, 300, 216, 1, 1, 0, 0.85f, 16, SHOT_HYPER, 255, 1);
            UpdateShot(0);
            // Gives slot 0 back so that the next shot lands there and starts again from y 216.
            FreeSlot(ShotTable, 0);
            ++hits;
        }
        EXPECT_EQ(hits, c.hitsToErase) << c.ship << " " << c.stock << " " << c.resist;
    }
}

TEST_F(ShotsTest, ErasedBulletMaySummonTheBonusEnemyYDrawnFirst) {
    const auto [wantX, wantY] = ArmBonusSummon();
    UpdateShot(0);
    // The summoned enemy's slot is not assumed, so the table is searched for type 21. The check
    // that one was found must come before bonus is used as an index.
    int bonus = -1;
    for (int e = 0; e < ENEMY_SLOTS; ++e)
        if (!EnemyTable.free[e] && EnemyTable.type[e] == 21) bonus = e;
    ASSERT_GE(bonus, 0);
    EXPECT_EQ(EnemyTable.x[bonus], wantX);
    EXPECT_EQ(EnemyTable.y[bonus], wantY);
    EXPECT_EQ(EnemyTable.maxHp[bonus], 110);

    // at level 1 the chance is nil: the threshold is -1
    ClearEnemyTable();
    ArmBonusSummon(1);
    UpdateShot(0);
    // A free slot passes whatever type it holds, since old values may remain in it.
    for (int e = 0; e < ENEMY_SLOTS; ++e) EXPECT_TRUE(EnemyTable.free[e] || EnemyTable.type[e] != 21);
}

TEST_F(ShotsTest, FullTablesRefuseSpawns) {
    for (int i = 0; i < SHOT_SLOTS; ++i) SpawnShot(19, 0, 0, 4, 4, 300, 300, 1, 1, 0, 0.85f, 0, 1, 255, 1);
    ASSERT_EQ(ShotsInUse(), SHOT_SLOTS);
    const float lastX = ShotTable.x[SHOT_SLOTS - 1];
    // The x of 999 is a marker: had the refused shot overwritten the last slot, it would show
    // there.
    SpawnShot(19, 0, 0, 4, 4, 999, 300, 1, 1, 0, 0.85f, 0, 1, 255, 1);
    EXPECT_EQ(ShotTable.x[SHOT_SLOTS - 1], lastX);

    for (int i = 0; i < ITEM_SLOTS; ++i) SpawnItem(0, 208, 192, 16, 16, 300, 100, 0, 1);
    ASSERT_EQ(ItemsInUse(), ITEM_SLOTS);
    // A known value, so that a refused item which still recorded its slot would be noticed.
    LastItemSlot = 7;
    SpawnItem(0, 208, 192, 16, 16, 999, 100, 0, 1);
    EXPECT_EQ(LastItemSlot, 7);
    // a cancelled bullet still disappears
    const int b = SpawnBullet(0, 0, 48, 16, 16, 300, 200, 1, 1, 0, 0.5f, 0, 0, 255);
    ConvertBulletsToItems();
    EXPECT_EQ(BulletTable.free[b], 1);
    EXPECT_EQ(ItemsInUse(), ITEM_SLOTS);
}

// The shots pass tests each shot against the enemies it can hit, as a lone
// update would: immune enemies are passed by, every overlap counts.
TEST_F(ShotsTest, ShotsPassHitsAsEachShotAloneWould) {
    const int a = Enemy(300, 200, 10);
    // Stands exactly where the ordinary enemy does, so the first shot overlaps both and must take
    // the one while ignoring the other. The third shot meets nobody and has to keep its slot.
    const int immune = Enemy(300, 200, 50000);
    const int far = Enemy(400, 100, 10);
    SpawnShot(19, 31, 149, 6, 35, 303, 212, 1, 1, 0, 0.85f, 12, SHOT_BURST, 255, 0.5f);
    SpawnShot(19, 31, 149, 6, 35, 400, 112, 1, 1, 0, 0.85f, 12, SHOT_BURST, 255, 0.5f);
    SpawnShot(19, 31, 149, 6, 35, 420, 412, 1, 1, 0, 0.85f, 12, SHOT_BURST, 255, 0.5f);
    UpdateShots();
    EXPECT_EQ(Score, 20);
    EXPECT_EQ(EnemyTable.hp[a], 9.5f);
    EXPECT_EQ(EnemyTable.hp[far], 9.5f);
    EXPECT_EQ(EnemyTable.hp[immune], 50000);
    EXPECT_EQ(ShotTable.free[0], 1);
    EXPECT_EQ(ShotTable.free[1], 1);
    EXPECT_EQ(ShotTable.free[2], 0);
}

// Seventy enemies in rows: each shot hits only the one it is on (first,
// last and between); a shot between enemies hits nothing.
TEST_F(ShotsTest, ShotsPassAmongManyEnemiesHitsOnlyThoseTouched) {
    constexpr int COUNT = 70;
    int enemies[COUNT];
    // Seven rows of ten, 28 pixels apart across and 50 down. That is wider than the 22 pixel
    // reach, so a shot centred on one enemy cannot touch its neighbours.
    for (int i = 0; i < COUNT; ++i) enemies[i] = Enemy(190 + (i % 10) * 28, 40 + (i / 10) * 50, 10);
    // Besides the first and last, these indices sit on both sides of 32 and 64, so an error at the
    // edge of a 32- or 64-bit word would show.
    const int targets[] = {0, 31, 32, 63, 64, 69};
    for (int t : targets)
        SpawnShot(19, 31, 149, 6, 35, EnemyTable.x[enemies[t]], EnemyTable.y[enemies[t]] + 12, 1, 1, 0, 0.85f, 12,
                  SHOT_BURST, 255, 0.5f);
    // Tests at (204, 65), the middle of four enemies, each 14 pixels across and 25 down from it.
    // That is about 28.7 away, out of reach.
    SpawnShot(19, 31, 149, 6, 35, 204, 77, 1, 1, 0, 0.85f, 12, SHOT_BURST, 255, 0.5f);
    UpdateShots();
    EXPECT_EQ(Score, 60);
    for (int i = 0; i < COUNT; ++i) {
        const bool hit = std::find(std::begin(targets), std::end(targets), i) != std::end(targets);
        EXPECT_EQ(EnemyTable.hp[enemies[i]], hit ? 9.5f : 10) << i;
    }
    for (int s = 0; s < 6; ++s) EXPECT_EQ(ShotTable.free[s], 1) << s;
    EXPECT_EQ(ShotTable.free[6], 0);
}

// Reach (32 x 32: 22 pixels; 300 x 300: 156) counts across the borders of
// the 64-pixel squares the pass sorts enemies into, off the field's edges
// and for an enemy reaching over many squares.
TEST_F(ShotsTest, ShotsPassReachCrossesTheSquaresItSortsEnemiesInto) {
    const struct {
        float ex, ey, size;  // enemy centre and side
        float sx, sy;        // the shot where it tests
        bool hit;
    } cases[] = {
        {220, 100, 32, 241, 100, true},      // x 224 between them
        {220, 300, 32, 242.5f, 300, false},  // 22.5 away
        {330, 60, 32, 330, 80, true},        // y 64 between them
        {223, 183, 32, 225, 193, true},      // a corner between them
        {150, 400, 32, 145, 410, true},      // left of x 160
        {495, 230, 32, 490, 235, true},      // right of x 480
        {320, 450, 300, 320, 300, true},     // 150 away
        {400, 20, 32, 420, 40, false},       // 28.3 away
    };
    int enemies[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        enemies[i] = Enemy(c.ex, c.ey, 10, c.size, c.size);
        // Enemy and shot are spawned in pairs, so shot slot i belongs to case i. The pairs are out
        // of reach of one another, which is why the score is 10 for each expected hit and no more.
        SpawnShot(19, 31, 149, 6, 35, c.sx, c.sy + 12, 1, 1, 0, 0.85f, 12, SHOT_BURST, 255, 0.5f);
    }
    UpdateShots();
    int hits = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(EnemyTable.hp[enemies[i]], cases[i].hit ? 9.5f : 10) << i;
        EXPECT_EQ(ShotTable.free[i], cases[i].hit ? 1 : 0) << i;
        hits += cases[i].hit;
    }
    EXPECT_EQ(Score, 10 * hits);
}

// The bonus enemy a Hyper shot summons can be hit by a later shot of the same pass.
TEST_F(ShotsTest, BonusEnemyOfTheShotsPassIsHittableInIt) {
    const auto [wantX, wantY] = ArmBonusSummon();
    // Takes slot 1, behind the Hyper shot in slot 0, and waits where the enemy will appear. The
    // enemy does not exist when the pass begins, so a list of enemies made once at the start would
    // miss it.
    SpawnShot(19, 31, 149, 6, 35, wantX, wantY + 12, 1, 1, 0, 0.85f, 12, SHOT_BURST, 255, 0.5f);
    UpdateShots();
    EXPECT_EQ(Score, 10);
    EXPECT_EQ(ShotTable.free[1], 1);
}

}  // namespace
}  // namespace kltest
