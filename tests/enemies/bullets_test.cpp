// Aim rule, bullet programmes, hit radii, removal and Hyper speed.
#include <cmath>

#include "core/slot_table.h"
#include "support/enemies_fixture.h"

namespace kltest {
namespace {

// Pins the numeric behaviour of the bullet code by spawning a bullet, stepping its slot a fixed
// number of frames and comparing its fields in the shared BulletTable with worked-out values. The
// parameterised suites run one body over a table of cases; the remaining tests each follow one
// bullet programme or rule. Spawning hands back the slot number that later calls and table reads
// use, while LastBulletSlot gives access to bullets fired by another bullet. Globals such as
// PlayerX, Difficulty, HyperLevel and FreezeFlag are inputs, so a test sets them before the spawn
// or step that reads them.
struct AimCase {
    float fx, fy, tx, ty, offset;
    float expected;
};

class AimAngleEdges : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimAngleEdges, GivesTheHeadingTowardsTheTarget) {
    const AimCase c = GetParam();
    EXPECT_NEAR(AimAngle(c.fx, c.fy, c.tx, c.ty, c.offset), c.expected, 0.01);
}

// Headings run clockwise from 0 at straight up. The diagonals show the 57.3 factor: pi/4 times
// 57.3 is 45.0033, so up-right is 90 - 45.0033 = 44.9967 and down-right is 90 + 45.0033 =
// 135.0033. Whole-number comparison also applies to y: 240.1 and 240.8 count as level, which gives
// 270 exactly.
INSTANTIATE_TEST_SUITE_P(Quadrants, AimAngleEdges,
                         ::testing::Values(AimCase{320, 100, 320, 400, 0, 180},      // straight down
                                           AimCase{320, 400, 320, 100, 0, 0},        // straight up
                                           AimCase{320.2f, 400, 320.9f, 100, 0, 0},  // same whole x counts as vertical
                                           AimCase{320, 100, 320, 100, 0, 180},      // same point: down
                                           AimCase{100, 240, 300, 240, 0, 90},       // right
                                           AimCase{300, 240, 100, 240, 0, 270},      // left
                                           AimCase{300, 240.1f, 100, 240.8f, 0, 270},
                                           AimCase{300, 300, 400, 200, 0, 44.9967f},   // up-right, 57.3 to the radian
                                           AimCase{300, 100, 400, 200, 0, 135.0033f},  // down-right
                                           AimCase{400, 100, 300, 200, 0, 224.9967f},  // down-left
                                           AimCase{400, 300, 300, 200, 0, 315.0033f},  // up-left
                                           AimCase{400, 300, 300, 200, 90,
                                                   405.0033f}));  // offset added, not normalised

TEST_F(EnemiesTest, AcceleratingBulletGrowsSixPercentForSixtyFrames) {
    const int b = Bullet(320, 240, 180, 0.2f, 3);
    Step(b, 60);
    float expected = 0.2f;
    // The product is computed in double and narrowed to float on each pass, so the rounding builds
    // up frame by frame. A single power of 1.06 could round differently and miss the tight float
    // comparison. The result is about 33 times the start, near 6.6.
    for (int i = 0; i < 60; ++i) expected = expected * 1.06;
    EXPECT_FLOAT_EQ(BulletTable.speed[b], expected);
    // Five further frames must change nothing, which shows that the growth stops after frame 60
    // and is not merely slow.
    Step(b, 5);
    EXPECT_FLOAT_EQ(BulletTable.speed[b], expected);
}

TEST_F(EnemiesTest, PulseProgrammeBurstsDecaysThenSpeedsUp) {
    const int b = Bullet(320, 100, 90, 0, 4);
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.speed[b], 4);
    // The first frame sets the speed to 4 and each of the next 59 takes off 4/60, so about 0.067
    // is left at age 60. The 60 additions of 0.05 that follow bring it to about 3.067, where it
    // stays.
    Step(b, 59);  // age 60: 4 - 59 * 4/60
    EXPECT_NEAR(BulletTable.speed[b], 4 - 59 * 4 / 60.0, 1e-4);
    const float at60 = BulletTable.speed[b];
    Step(b, 60);  // ages 61..120 add 0.05
    EXPECT_NEAR(BulletTable.speed[b], at60 + 3.0, 1e-4);
    const float at120 = BulletTable.speed[b];
    Step(b, 3);
    EXPECT_FLOAT_EQ(BulletTable.speed[b], at120);
}

struct BounceCase {
    float x, y, heading, scale;
};
// EnemiesTest already brings the googletest Test base, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base and make the class ambiguous.
class BounceOnce : public EnemiesTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceOnce, EndsTheProgrammeAtScaleOne) {
    const BounceCase c = GetParam();
    const int b = Bullet(c.x, c.y, c.heading, 3, 5, c.scale);
    Step(b, 1);
    // The turn is not wrapped in the frame of the bounce: a heading of 270 reads 420 here, and 320
    // reads 470. Code that reads the heading straight after a bounce must cope with values of 360
    // and more.
    EXPECT_FLOAT_EQ(BulletTable.heading[b], c.heading + 150);
    EXPECT_FLOAT_EQ(BulletTable.speed[b], 2.5f);
    EXPECT_FLOAT_EQ(BulletTable.hScale[b], 1.0f);
    EXPECT_FLOAT_EQ(BulletTable.vScale[b], 1.0f);
    // Programme 0 replaces 5, so the bullet has no bounce left for the next wall it meets.
    EXPECT_EQ(BulletTable.moveType[b], 0);
}

INSTANTIATE_TEST_SUITE_P(Walls, BounceOnce,
                         ::testing::Values(BounceCase{170, 200, 270, 1.5f}, BounceCase{300, 0, 10, 1.2f},
                                           BounceCase{300, 0, 320, 1.0f}, BounceCase{470, 200, 90, 1.5f}));

TEST_F(EnemiesTest, BounceIgnoresTheLeftWallWhenFlyingAway) {
    // Same place and scale as the first wall case, but heading right instead of left. Position
    // alone must therefore not trigger the bounce, or a bullet fired near the wall would turn at
    // once.
    const int b = Bullet(170, 200, 90, 3, 5, 1.5f);
    Step(b, 1);
    EXPECT_EQ(BulletTable.moveType[b], 5);
    EXPECT_FLOAT_EQ(BulletTable.hScale[b], 1.5f);
}

TEST_F(EnemiesTest, AimedTurnAtAgeSixty) {
    // The ship is level with the bullet and to its right, and the bullet has speed 0 until it
    // turns, so the aim at age 60 is exactly 90 with no rounding from the radian factor.
    PlayerX = 420;
    PlayerY = 240;
    const int b = Bullet(320, 240, 180, 0, 6);
    Step(b, 59);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 180);
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 90);
    EXPECT_FLOAT_EQ(BulletTable.speed[b], 4);
}

TEST_F(EnemiesTest, SpinnerTurnsThirtyPerFrameThenLeavesByPlayLevel) {
    for (int pl : {1, 2}) {
        Difficulty = pl;
        const int b = Bullet(320, 240, 0, 0, 9);
        Step(b, 53);
        // 53 turns of 30 degrees make 1590, which wraps to 150. The bullet stands still all this
        // time and gets its speed on frame 54: 5 when Difficulty is 2, otherwise 2.5.
        EXPECT_FLOAT_EQ(BulletTable.heading[b], std::fmod(53 * 30.0f, 360.0f));
        EXPECT_FLOAT_EQ(BulletTable.speed[b], 0);
        Step(b, 1);
        EXPECT_FLOAT_EQ(BulletTable.speed[b], pl == 2 ? 5 : 2.5f);
        // Gives the slot back so that the second pass does not run beside a leftover bullet.
        FreeSlot(BulletTable, b);
    }
}

TEST_F(EnemiesTest, CurvingBulletsTurnHalfADegreeBySide) {
    // Two pairings are pinned: programme 7 with a last argument of 255 turns clockwise, and
    // programme 20 with 254 turns the other way. Four frames at half a degree move 100 to 102 and
    // 98. Each Step call advances just its own slot; otherwise both bullets would have turned
    // eight times.
    const int right = Bullet(320, 240, 100, 0, 7, 1, 176, 255);
    const int left = Bullet(320, 240, 100, 0, 20, 1, 176, 254);
    Step(right, 4);
    Step(left, 4);
    EXPECT_FLOAT_EQ(BulletTable.heading[right], 102);
    EXPECT_FLOAT_EQ(BulletTable.heading[left], 98);
}

TEST_F(EnemiesTest, WallReflectorMirrorsItsHeading) {
    const int b = Bullet(170, 240, 250, 0, 10);
    Step(b, 1);
    // The mirror across a vertical wall is 360 minus the heading: 360 - 250 = 110, so a bullet
    // going left and down leaves going right and down.
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 110);
}

TEST_F(EnemiesTest, SideDropperLeavesStillThenDriftingBullets) {
    const int b = Bullet(320, 240, 180, 0, 12);
    Step(b, 6);
    // The count includes the dropper itself, so 2 means one bullet dropped. This is an ASSERT
    // because the checks below read LastBulletSlot, which would name the dropper if nothing had
    // been dropped.
    ASSERT_EQ(LiveBullets(), 2);
    EXPECT_EQ(BulletTable.moveType[LastBulletSlot], 13);
    EXPECT_FLOAT_EQ(BulletTable.heading[LastBulletSlot], 90);
    EXPECT_FLOAT_EQ(BulletTable.speed[LastBulletSlot], 0);
    Step(b, 6);
    EXPECT_EQ(LiveBullets(), 3);
    EXPECT_FLOAT_EQ(BulletTable.speed[LastBulletSlot], 0.1f);
}

TEST_F(EnemiesTest, BurstAimBurstKeyFrames) {
    const int b = Bullet(320, 240, 90, 3, 14);
    Step(b, 1);  // the launch speed is kept and replayed as a burst
    // This programme keeps the launch speed in laserLength, so that field is not free for other
    // use on such a bullet. The speed itself decays and could not supply the second burst.
    EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 3);
    EXPECT_FLOAT_EQ(BulletTable.speed[b], 3);
    Step(b, 59);
    const float rest = BulletTable.speed[b];
    // 59 frames each take off 3/60, so 3 - 2.95 leaves 0.05.
    EXPECT_NEAR(rest, 0.05, 1e-5);
    Step(b, 59);  // age 119: still drifting at the rest speed
    EXPECT_FLOAT_EQ(BulletTable.speed[b], rest);
    // Worked out before the step because the bullet is still drifting. The programme aims from
    // where the bullet stands at the start of the frame, so a value taken afterwards would differ
    // slightly.
    const float aim = AimAngle(BulletTable.x[b], BulletTable.y[b], PlayerX, PlayerY, 0);
    Step(b, 1);  // age 120: aims
    EXPECT_FLOAT_EQ(BulletTable.heading[b], aim);
    Step(b, 1);  // age 121: second burst of 3
    EXPECT_FLOAT_EQ(BulletTable.speed[b], rest + 3);
    Step(b, 118);  // age 239
    const float aim2 = AimAngle(BulletTable.x[b], BulletTable.y[b], PlayerX, PlayerY, 0);
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.speed[b], 2.5f);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], aim2);
}

TEST_F(EnemiesTest, BrakeAndTurnBackAtSixty) {
    const int b = Bullet(320, 240, 100, 3, 16);
    Step(b, 59);
    EXPECT_NEAR(BulletTable.speed[b], 0, 1e-5);
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 440);  // 540 - 100, normalised next frame
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 80);
}

TEST_F(EnemiesTest, RingMineFiresFifteenEverySixFrames) {
    const int b = Bullet(320, 100, 180, 0, 17);
    // One frame short of the first ring, so the mine is the sole live bullet. Frame 120 adds 15
    // for a total of 16, and frame 126 adds 15 more for 31.
    Step(b, 119);
    EXPECT_EQ(LiveBullets(), 1);
    Step(b, 1);
    EXPECT_EQ(LiveBullets(), 16);
    Step(b, 6);
    EXPECT_EQ(LiveBullets(), 31);
}

TEST_F(EnemiesTest, OrbiterTurnsIntoAnItemWhenTheBossDies) {
    SpawnEnemy(6, 0, 0, 64, 64, 320, 100, 1, 1, 180, 0.7, 0, 9, 100, 255);
    BossSlot = 0;
    EnemyTable.age[0] = 10;
    const int b = Bullet(320, 200, 90, 0, 18);
    // For an orbiter laserLength is the orbit radius. With the boss at (320, 100) and heading 90,
    // the point lies 100 below it at (320, 200). 90 / 57.3 falls 0.000115 radians short of a right
    // angle, which moves x by about 0.012 and explains the 0.02 tolerance.
    BulletTable.laserLength[b] = 100;
    Step(b, 1);                                // orbit: at heading 90 the mathematical sense puts it below the boss
    EXPECT_NEAR(BulletTable.x[b], 320, 0.02);  // 57.3 to the radian: not quite straight
    EXPECT_NEAR(BulletTable.y[b], 200, 1e-2);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 90.2f);
    // A negative age marks the boss as dying. Its slot is still occupied, so the orbiter must look
    // at the age and not just at the free flag.
    EnemyTable.age[0] = -5;
    Step(b, 1);
    EXPECT_EQ(BulletTable.free[b], 1);
    EXPECT_EQ(ItemTable.free[LastItemSlot], 0);
    EXPECT_EQ(ItemTable.attracted[LastItemSlot], 1);
    // The freed orbiter still takes its last orbit step (0.2 degrees more).
    EXPECT_NEAR(BulletTable.heading[b], 90.4f, 1e-4);
}

struct RadiusCase {
    int texture, srcY;
    float radius;
};
class HitRadius : public EnemiesTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(HitRadius, HitsUpToTheRadiusOfItsPicture) {
    const RadiusCase c = GetParam();
    const int b = SpawnBullet(c.texture, 0, c.srcY, 16, 16, 320, 240, 1, 1, 0, 0.5, 0, 0, 255);
    EXPECT_FLOAT_EQ(BulletHitRadius(BulletTable.kindCode[b]), c.radius);
    EXPECT_TRUE(BulletHitTest(c.radius, 0, b));
    // 0.6 and 0.79 of the radius lie 0.992 of it away, just inside the circle. A test that added
    // the two offsets, or that used a noticeably smaller circle, would fail here. The line above
    // shows that the edge itself counts as a hit.
    EXPECT_TRUE(BulletHitTest(c.radius * 0.6f, c.radius * 0.79f, b));
    EXPECT_FALSE(BulletHitTest(c.radius + 0.01f, 0, b));
}

// The texture and srcY together select the radius: srcY 0 gives 6 on texture 2, 9 on texture 50
// and 32 on texture 39. A new picture therefore needs its own entry for the pair.
INSTANTIATE_TEST_SUITE_P(Table, HitRadius,
                         ::testing::Values(RadiusCase{0, 248, 2}, RadiusCase{0, 16, 3}, RadiusCase{0, 256, 3},
                                           RadiusCase{0, 176, 4}, RadiusCase{0, 485, 4}, RadiusCase{38, 200, 4},
                                           RadiusCase{0, 32, 5}, RadiusCase{2, 64, 5}, RadiusCase{1, 144, 6},
                                           RadiusCase{2, 0, 6}, RadiusCase{3, 208, 8}, RadiusCase{50, 0, 9},
                                           RadiusCase{50, 64, 9}, RadiusCase{2, 192, 20}, RadiusCase{39, 0, 32}));

// Distances are divided by the scale: a picture drawn twice as large reaches twice as far.
TEST_F(EnemiesTest, HitReachScalesWithThePicture) {
    // Source row 248 has radius 2, so scale 2 reaches 4 pixels and scale 0.5 reaches 1. Both edges
    // are tried exactly and 0.01 beyond.
    const int big = SpawnBullet(0, 0, 248, 16, 16, 320, 240, 2, 2, 0, 0.5, 0, 0, 255);
    EXPECT_TRUE(BulletHitTest(4, 0, big));
    EXPECT_FALSE(BulletHitTest(4.01f, 0, big));
    const int small = SpawnBullet(0, 0, 248, 16, 16, 320, 240, 0.5f, 0.5f, 0, 0.5, 0, 0, 255);
    EXPECT_TRUE(BulletHitTest(1, 0, small));
    EXPECT_FALSE(BulletHitTest(1.01f, 0, small));
}

TEST_F(EnemiesTest, UnlistedPictureNeverHits) {
    const int b = SpawnBullet(0, 0, 208, 16, 16, 320, 240, 1, 1, 0, 0.5, 0, 0, 255);
    // Even a distance of zero must miss. Since the edge of a circle counts as a hit, giving
    // unknown pictures a radius of 0 would not be enough if they went through the same comparison.
    EXPECT_FALSE(BulletHitTest(0, 0, b));
}

TEST_F(EnemiesTest, CrossHurtsOnlyOnceFadedIn) {
    const int b = SpawnBullet(36, 0, 79, 108, 176, 320, 240, 1, 1, 0, 0.5, 0, 0, 219);
    EXPECT_FALSE(BulletHitTest(50, 10, b));
    BulletTable.alpha[b] = 220;
    // The hit area is two crossed bars, not a circle: (10, 80) hits at a distance of about 81,
    // while (50, 20) misses at about 54. Alpha 220 is the first value that hurts.
    EXPECT_TRUE(BulletHitTest(50, 10, b));
    EXPECT_TRUE(BulletHitTest(10, 80, b));
    EXPECT_FALSE(BulletHitTest(50, 20, b));
}

TEST_F(EnemiesTest, BulletOnTheShipRaisesOneHitAndStays) {
    const int b = Bullet(PlayerX + 3, PlayerY, 0, 0, 0);  // kind 176: radius 4
    Step(b, 1);
    EXPECT_TRUE(PlayerWasHit());
    EXPECT_EQ(BulletTable.free[b], 0);
    // A hit is already pending and InvulnTimer is cleared, so it is the pending hit that must hold
    // back a second request for sound 13.
    HitPending = 5;
    InvulnTimer = 0;
    SoundRequest[13] = 0;
    Step(b, 1);
    EXPECT_EQ(SoundRequest[13], 0);
}

struct MarginCase {
    float x, y;
    int moveType;
    bool freed;
};
class RemovalMargins : public EnemiesTest, public ::testing::WithParamInterface<MarginCase> {};

// Still bullets on each edge of the field plus its margin, and one pixel past it.
TEST_P(RemovalMargins, FreeOnlyPastTheMargin) {
    const MarginCase c = GetParam();
    const int b = Bullet(c.x, c.y, 0, 0, c.moveType);
    // Speed 0 keeps the bullet where it was spawned, so the removal check sees exactly the
    // coordinates of the case.
    Step(b, 1);
    EXPECT_EQ(BulletTable.free[b], c.freed ? 1 : 0);
}

// For programme 0 the limits are 144 to 496 across and -32 to 512 down, both ends included.
// Programme 16 may go further left, to -16. Programmes 1, 2, 18 and 19 survive 5000 pixels out on
// the sides tried.
INSTANTIATE_TEST_SUITE_P(Edges, RemovalMargins,
                         ::testing::Values(MarginCase{144, 240, 0, false}, MarginCase{143, 240, 0, true},
                                           MarginCase{240, -32, 0, false}, MarginCase{240, -33, 0, true},
                                           MarginCase{496, 240, 0, false}, MarginCase{497, 240, 0, true},
                                           MarginCase{240, 512, 0, false}, MarginCase{240, 513, 0, true},
                                           MarginCase{-16, 240, 16, false}, MarginCase{-17, 240, 16, true},
                                           MarginCase{-5000, 240, 1, false}, MarginCase{240, 5000, 2, false},
                                           MarginCase{-5000, 240, 18, false}, MarginCase{240, -5000, 19, false}));

TEST_F(EnemiesTest, HyperLevelFiveMovesBullets144Percent) {
    HyperTimer = 100;
    HyperLevel = 5;
    const int b = Bullet(320, 100, 180, 1, 0);
    Step(b, 1);
    // Heading 180 is down, where y grows: 100 plus speed 1 times 1.44 gives 101.44. The stored
    // speed is not what changes here; the test looks at the distance moved.
    EXPECT_NEAR(BulletTable.y[b], 101.44, 1e-4);
}

TEST_F(EnemiesTest, FrozenBulletsStayAndCannotHit) {
    FreezeFlag = 1;
    const int b = Bullet(PlayerX, PlayerY, 180, 3, 0);
    Step(b, 3);
    EXPECT_FLOAT_EQ(BulletTable.y[b], PlayerY);
    // The age must stand still too, since the programmes act on given ages and would otherwise
    // skip ahead during a freeze. The bullet sits right on the ship, so the untouched HitPending
    // shows that the hit check is held as well.
    EXPECT_EQ(BulletTable.age[b], 0);
    EXPECT_EQ(HitPending, 0);
}

TEST_F(EnemiesTest, EraseResistByProgrammeAndStage) {
    HyperLevel = 2;
    // No step follows the spawn, so the resistance is set while spawning from the HyperLevel,
    // stage and boss of that moment. Globals must be in place before the bullet is made.
    EXPECT_FLOAT_EQ(BulletTable.eraseResist[Bullet(320, 240, 0, 0, 0)], 15);
    EXPECT_FLOAT_EQ(BulletTable.eraseResist[Bullet(320, 240, 0, 0, 3)], 8);
    EXPECT_FLOAT_EQ(BulletTable.eraseResist[Bullet(320, 240, 0, 0, 18)], 10000);
    StageNumber = 7;
    SpawnEnemy(39, 0, 0, 150, 188, 320, 100, 0.5f, 0.5f, 180, 0.7, 0, 92, 3000, 255);
    BossSlot = LastSpawnedSlot;
    EXPECT_FLOAT_EQ(BulletTable.eraseResist[Bullet(320, 240, 0, 0, 1)], 999 * 8);
}

TEST_F(EnemiesTest, FullBulletTableRefusesASpawn) {
    // On an empty table the slots are handed out in rising order from 0, and the ASSERT stops the
    // test at the first gap.
    for (int i = 0; i < BULLET_SLOTS; ++i) ASSERT_EQ(Bullet(320, 240, 0, 0, 0), i);
    EXPECT_EQ(Bullet(320, 240, 0, 0, 0), -1);
    // A refused spawn leaves LastBulletSlot at the last success. Code that ignores the -1 and uses
    // LastBulletSlot would change an older bullet.
    EXPECT_EQ(LastBulletSlot, BULLET_SLOTS - 1);
}

TEST_F(EnemiesTest, BulletSpawnNormalisesHeading) {
    EXPECT_FLOAT_EQ(BulletTable.heading[Bullet(320, 240, -30, 0, 0)], 330);
    EXPECT_FLOAT_EQ(BulletTable.heading[Bullet(320, 240, 725.5f, 0, 0)], 5.5f);
}

}  // namespace
}  // namespace kltest

namespace kltest {
namespace {

// Headings below -360 stay negative after the spawn's normalisation; the
// step's own normalisation brings them into range before the move.
TEST_F(EnemiesTest, FarNegativeHeadingMovesAsItsWrappedHeading) {
    const int b = Bullet(320, 240, -400, 2, 0);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], -40);
    // The reference has the wrapped form of the same direction, -40 + 360 = 320, with equal start
    // and speed, so after one step both must stand at the same point.
    const int ref = Bullet(320, 240, 320, 2, 0);
    Step(b, 1);
    Step(ref, 1);
    EXPECT_FLOAT_EQ(BulletTable.x[b], BulletTable.x[ref]);
    EXPECT_FLOAT_EQ(BulletTable.y[b], BulletTable.y[ref]);
}

TEST_F(EnemiesTest, OutOfRangeSlotNumbersFallOnTheSpareEnemySlot) {
    EXPECT_EQ(EnemySlotOf(-3), 400);
    EXPECT_EQ(EnemySlotOf(401), 400);
    EXPECT_EQ(EnemySlotOf(12.9f), 12);
    const int laser = SpawnBullet(12, 160, 0, 40, 0, 320, 100, 1, 1.4f, 0, 0.8, 0, 1, 255);
    // The owner 5000 is far outside the table and has to be mapped to a valid slot before any
    // enemy field is read. The ship is moved to x 100, well away from the beam at 320.
    BulletTable.owner[laser] = 5000;  // a stale owner: the beam stays and grows
    PlayerX = 100;
    Step(laser, 2);
    EXPECT_FLOAT_EQ(BulletTable.x[laser], 320);
    EXPECT_FLOAT_EQ(BulletTable.laserLength[laser], 4);
}

}  // namespace
}  // namespace kltest
