// Fire tables of representative types, the carriers and their children (the
// parent-child protocol), and the riders, stepped through the real enemy step.
#include <algorithm>

#include "behaviour_fixture.h"
#include "core/slot_table.h"

namespace kltest {
namespace {

// Steps enemies through their real update and compares what they fire, spawn and free with tables
// of expected frames, headings and positions. The fixture collects shots, lasers and children in
// lists, which Clear empties between the phases of a test; RunAll also advances the children.
// Parent and child are tied together by EnemyTable.variant: in a carrier it counts the living
// children, while in an orbiter or blade it holds the slot number of the parent or hub. Several
// tests kill an enemy by setting its hp to 0 and stepping once, so that the normal death path
// updates that link.
constexpr float BELOW = 180;  // the ship straight below: plain aim

// Builds evenly spaced headings from multipliers: Range(180, 20, {-2, -1, 0, 1, 2}) gives 140,
// 160, 180, 200, 220.
std::vector<float> Range(float from, float step, std::initializer_list<int> ks) {
    std::vector<float> out;
    for (int k : ks) out.push_back(from + step * k);
    return out;
}
// Both ends are included and the skipped values leave gaps: Ks(-9, 9, {-1, 0, 1}) yields 16 of the
// 19 steps. A from above to gives an empty list.
std::vector<int> Ks(int from, int to, std::initializer_list<int> skip = {}) {
    std::vector<int> out;
    for (int k = from; k <= to; ++k)
        if (std::find(skip.begin(), skip.end(), k) == skip.end()) out.push_back(k);
    return out;
}
// Takes its multipliers as a vector, so it can be fed by Ks to describe a fan with holes. The
// order of ks is kept, which matters because volleys are compared in firing order.
std::vector<float> Headings(float centre, float step, const std::vector<int>& ks) {
    std::vector<float> out;
    for (int k : ks) out.push_back(centre + step * k);
    return out;
}

// Fill either headings or spacing: non-empty headings win and spacing is then ignored. A speed of
// 0 switches the speed check off, which suits volleys that should not be held to one speed. With
// ages, headings and spacing all empty, the case says that the enemy must not fire.
struct FireCase {
    const char* name;
    int type, pl, frames;
    std::vector<int> ages;        // frames (enemy ages) on which it fires
    int firstAge;                 // the volley checked in detail
    std::vector<float> headings;  // of that volley, in firing order; empty: spacing only
    std::vector<float> spacing;   // headings minus the first one's, when aimed with jitter
    float speed;
    int srcX, srcY;
};
// googletest prints parameters through this operator, so a failing case shows its name and not a
// dump of bytes.
std::ostream& operator<<(std::ostream& os, const FireCase& c) { return os << c.name; }

class FireTable : public BehaviourTest, public ::testing::WithParamInterface<FireCase> {};

TEST_P(FireTable, FiresOnItsFramesWithItsCountsAndHeadings) {
    const FireCase& c = GetParam();
    Difficulty = c.pl;
    const int e = Spawn(c.type, 320, 100, 1000);
    Run(e, c.frames);
    std::vector<int> ages;
    // Shots are recorded in the order fired, so comparing with the last age is enough to fold a
    // volley into one entry: three bullets at age 10 add a single 10.
    for (const FiredBullet& b : bullets)
        if (ages.empty() || ages.back() != b.age) ages.push_back(b.age);
    EXPECT_EQ(ages, c.ages);
    const std::vector<FiredBullet> volley = FiredAt(c.firstAge);
    if (!c.headings.empty()) {
        std::vector<float> got;
        for (const FiredBullet& b : volley) got.push_back(b.heading);
        // Has to be an ASSERT, because the loop below indexes c.headings by the size of got.
        ASSERT_EQ(got.size(), c.headings.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], Norm(c.headings[i]), 1e-3) << i;
    } else {
        ASSERT_EQ(volley.size(), c.spacing.size());
        // With jitter the absolute aim is unknown, but the whole fan shifts together. Measuring
        // from the first shot removes the jitter, so the first spacing is always 0.
        for (size_t i = 0; i < volley.size(); ++i)
            EXPECT_NEAR(volley[i].heading - volley[0].heading, c.spacing[i], 1e-3) << i;
    }
    for (const FiredBullet& b : volley) {
        EXPECT_EQ(b.srcX, c.srcX);
        EXPECT_EQ(b.srcY, c.srcY);
    }
    if (c.speed > 0) {
        for (const FiredBullet& b : volley) EXPECT_FLOAT_EQ(b.speed, c.speed);
    }
}

// The two laser pods alternate between two holes in their fan. Pod 51 at age 40 leaves out steps 3
// to 5 on both sides, 15 to 25 degrees off the aim, and fires 13 shots; at age 90 it leaves out
// the middle three and fires 16. One case checks each volley. Frame counts run a little past the
// last expected age in most cases, so that an extra shot would show up.
INSTANTIATE_TEST_SUITE_P(
    Types, FireTable,
    ::testing::Values(
        FireCase{"aiming flier 30", 30, 1, 130, {10, 50, 90, 130}, 10, {170, 180, 190}, {}, 3, 224, 240},
        FireCase{"turning flier 40, PL 1", 40, 1, 100, {20}, 20, {180, 180}, {}, 0, 240, 256},
        FireCase{"turning flier 40, PL 2", 40, 2, 100, {20}, 20, {160, 160, 180, 180, 200, 200}, {}, 0, 240, 256},
        FireCase{"drifter 5, PL 1", 5, 1, 130, {40, 120}, 40, {}, {0, 20, 40}, 2, 64, 176},
        FireCase{"drifter 5, PL 2", 5, 2, 130, {40, 120}, 40, {}, {0, 20, 40, 60, 80, 10, 30, 50, 70}, 0, 64, 176},
        FireCase{"pod 15, PL 1", 15, 1, 110, {40, 100}, 40, Range(180, 20, {-2, -1, 0, 1, 2}), {}, 2.5f, 224, 240},
        FireCase{"pod 15, PL 2", 15, 2, 50, {40}, 40, Headings(180, 20, Ks(-4, 4)), {}, 2.5f, 224, 240},
        FireCase{"laser pod 51 flanks open",
                 51,
                 1,
                 100,
                 {40, 90},
                 40,
                 Headings(180, 5, Ks(-9, 9, {-5, -4, -3, 3, 4, 5})),
                 {},
                 2.5f,
                 224,
                 240},
        FireCase{"laser pod 51 middle open",
                 51,
                 1,
                 100,
                 {40, 90},
                 90,
                 Headings(180, 5, Ks(-9, 9, {-1, 0, 1})),
                 {},
                 2.5f,
                 224,
                 240},
        FireCase{"laser pod 71, PL 1",
                 71,
                 1,
                 100,
                 {40, 90},
                 40,
                 Headings(180, 2, Ks(-12, 12, {-5, -4, -3, 3, 4, 5})),
                 {},
                 2.5f,
                 224,
                 240},
        FireCase{"laser pod 71, PL 2",
                 71,
                 2,
                 100,
                 {40, 90},
                 90,
                 Headings(180, 1, Ks(-12, 12, {-3, -2, -1, 0, 1, 2, 3})),
                 {},
                 2.5f,
                 224,
                 240},
        FireCase{"gun pod 81, PL 1", 81, 1, 170, {80, 160}, 80, {}, {0}, 2, 32, 176},
        FireCase{"gun pod 81, PL 2", 81, 2, 170, {80, 160}, 160, {}, {0}, 3, 32, 176},
        FireCase{"laser diver 70, PL 1", 70, 1, 100, {}, 0, {}, {}, 0, 0, 485},
        FireCase{"laser diver 70, PL 2", 70, 2, 64, {3, 6, 9, 12, 15, 18, 60, 63}, 3, {240, 300}, {}, 4, 0, 485},
        FireCase{"diving flier 50, PL 1", 50, 1, 95, {30, 60, 65, 70, 75, 80, 85, 90}, 60, {180}, {}, 4, 0, 485},
        FireCase{
            "diving flier 50, PL 2", 50, 2, 95, {30, 60, 65, 70, 75, 80, 85, 90}, 60, {180, 150, 210}, {}, 4, 0, 485}));

// ---- carriers with orbiters

TEST_F(BehaviourTest, CarrierLaunchesFourStaggeredOrbitersAndCountsThem) {
    const int c = Spawn(3, 320, 100, 50);
    RunAll(c, 1);
    // An ASSERT, since the loop and the orbit check index children directly.
    ASSERT_EQ(children.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(children[k].type, 4);
        EXPECT_FLOAT_EQ(children[k].hp, 20);
        EXPECT_EQ(children[k].alpha, 255);
        // preset to 0, 30, 60, 90; stepped once in the same pass
        EXPECT_EQ(children[k].childAge, 30 * k + 1);
        // The child stores its parent's slot number as a float in variant, whereas the parent's
        // own variant, checked after the loop, is a count of children. The same field must not be
        // read without knowing the enemy's type.
        EXPECT_FLOAT_EQ(EnemyTable.variant[children[k].slot], (float)c);
        EXPECT_FLOAT_EQ(EnemyTable.srcX[children[k].slot], 406);
        EXPECT_FLOAT_EQ(EnemyTable.hScale[children[k].slot], 0.8f);
    }
    EXPECT_FLOAT_EQ(EnemyTable.variant[c], 4);
    // an orbiter circles 48 pixels out at age / 19.1 radians
    const int o = children[1].slot;
    // Dividing by 19.1 is close to three degrees a frame, so starting ages 30 apart put the four
    // orbiters a quarter turn apart. At age 31 the angle is 1.623 radians, which places this one
    // about 2.5 pixels left of the carrier and 47.9 below it.
    EXPECT_NEAR(EnemyTable.x[o], EnemyTable.x[c] + 48 * std::cos(31 / 19.1), 1e-3);
    EXPECT_NEAR(EnemyTable.y[o], EnemyTable.y[c] + 48 * std::sin(31 / 19.1), 1e-3);
}

// Counts the carrier's own ring shots by their source row 176. Orbiter needles come from row 485
// and may be fired at the same age, so the age alone would not separate them.
int Rings(const std::vector<FiredBullet>& shots, int age) {
    int n = 0;
    for (const FiredBullet& b : shots) n += b.age == age && b.srcY == 176;
    return n;
}

TEST_F(BehaviourTest, KillingAllOrbitersSwitchesTheCarrierToRingsOnLevel1) {
    const int c = Spawn(3, 320, 100, 50);
    RunAll(c, 130);
    for (const FiredBullet& b : bullets) EXPECT_EQ(b.srcY, 485) << "only orbiter needles at age " << b.age;
    EXPECT_FALSE(bullets.empty());
    // Clearing hp does not free anything by itself. The next pass notices it, frees the orbiters
    // and takes each one off the carrier's count.
    for (const SpawnedEnemy& o : children) EnemyTable.hp[o.slot] = 0;
    RunAll(c, 1);
    EXPECT_FLOAT_EQ(EnemyTable.variant[c], 0);
    for (const SpawnedEnemy& o : children) EXPECT_EQ(EnemyTable.free[o.slot], 1);
    Clear();
    // The carrier is at age 131 here. Rings come on multiples of 40, so the next and only one
    // inside this stretch is at 160.
    RunAll(c, 40);  // to age 171
    ASSERT_EQ(FireAges(), std::vector<int>{160});
    const std::vector<FiredBullet> ring = FiredAt(160);
    ASSERT_EQ(ring.size(), 16u);
    for (int k = 0; k < 8; ++k) {
        // The direction of the first shot is taken as given and the others are measured from it.
        // The second eight sit halfway between, at 22.5, 67.5 and so on, smaller and slower. Norm
        // keeps differences that cross 360 within one turn.
        EXPECT_NEAR(Norm(ring[k].heading - ring[0].heading), 45 * k, 1e-3);
        EXPECT_FLOAT_EQ(ring[k].scale, 1);
        EXPECT_FLOAT_EQ(ring[k].speed, 2.5f);
        EXPECT_NEAR(Norm(ring[8 + k].heading - ring[0].heading), 22.5f + 45 * k, 1e-3);
        EXPECT_FLOAT_EQ(ring[8 + k].scale, 0.8f);
        EXPECT_FLOAT_EQ(ring[8 + k].speed, 2);
    }
}

TEST_F(BehaviourTest, OnLevel2TheCarrierRingsFromTheStart) {
    Difficulty = 2;
    const int c = Spawn(3, 320, 100, 50);
    RunAll(c, 121);
    EXPECT_EQ(Rings(bullets, 40), 16);
    EXPECT_EQ(Rings(bullets, 80), 16);
    EXPECT_EQ(Rings(bullets, 120), 16);
    // All four orbiters are still alive, which shows that the rings on this level do not wait for
    // the count to reach 0.
    EXPECT_FLOAT_EQ(EnemyTable.variant[c], 4);
}

TEST_F(BehaviourTest, CarrierStopsThenLeavesSidewaysByItsAlpha) {
    // Alpha doubles as a side flag: 255 leaves to the right and 254 to the left. The one-step
    // difference hardly shows on screen, but changing a carrier's alpha changes its way out.
    for (int alpha : {255, 254}) {
        const int c = Spawn(3, 320, 100, 50, alpha);
        Run(c, 70);
        EXPECT_FLOAT_EQ(EnemyTable.speed[c], 1);
        EXPECT_FLOAT_EQ(EnemyTable.heading[c], alpha == 255 ? 90 : 270);
        FreeSlot(EnemyTable, c);
    }
}

TEST_F(BehaviourTest, AnOrbiterWhoseParentLeftDiesOnItsNextFrame) {
    const int c = Spawn(3, 320, 100, 50);
    RunAll(c, 20);
    // FreeEnemy on the parent does not take the orbiters with it; each must find out on its own
    // step that the parent is gone. That is why every live slot is stepped by hand below.
    FreeEnemy(c);  // gone off the screen
    Clear();
    for (int s = 0; s < ENEMY_SLOTS; ++s)
        if (EnemyTable.free[s] == 0) Frame(s, false);
    for (int s = 0; s < ENEMY_SLOTS; ++s) EXPECT_EQ(EnemyTable.free[s], 1) << s;
    // One explosion for each of the four orbiters. The parent was freed, not killed, and adds
    // none.
    EXPECT_EQ(Explosions(), 4);
}

TEST_F(BehaviourTest, AnOrbiterLeavesANewcomerInItsParentsSlotAlone) {
    const int c = Spawn(3, 320, 100, 50);
    RunAll(c, 20);
    FreeEnemy(c);
    const int newcomer = Spawn(30, 250, 150, 5);  // refills the slot the same frame
    // The rest makes sense only if the newcomer really took the parent's slot, so this
    // precondition stops the test if slots are handed out differently.
    ASSERT_EQ(newcomer, c);
    // Normally a dying child lowers its parent's variant by one. The slot is occupied again but by
    // type 30, so an orbiter that checked only the free flag would lower this 7 to 6 or go on
    // circling a stranger.
    EnemyTable.variant[newcomer] = 7;
    // The newcomer is left out so that its own update cannot change the value being watched.
    for (int s = 0; s < ENEMY_SLOTS; ++s)
        if (s != newcomer && EnemyTable.free[s] == 0) UpdateEnemy(s);
    for (int s = 0; s < ENEMY_SLOTS; ++s) EXPECT_EQ(EnemyTable.free[s], s == newcomer ? 0 : 1) << s;
    EXPECT_FLOAT_EQ(EnemyTable.variant[newcomer], 7);
}

TEST_F(BehaviourTest, OrbitersWaitForTheirParentsAgeAndFireInTheirWindow) {
    // type 4: needles from (x, y + 4) at the aim, speed (age mod 60) / 10
    const int c = Spawn(3, 320, 100, 50);
    RunAll(c, 1);
    // Saved now because the recorded lists are cleared next. This orbiter was preset to age 0, so
    // its age equals the carrier's and the parent-age limit can be read from the same numbers.
    const int first = children[0].slot;  // same age as the carrier
    Clear();
    std::vector<int> ages;
    for (int f = 2; f <= 160; ++f) {
        const size_t before = bullets.size();
        RunAll(c, 1);
        // All four orbiters fire into one list. A needle belongs to the watched one if it starts
        // at that orbiter's place plus 4 in y, so the comparison must be made in the same frame,
        // before the orbiter moves on.
        for (size_t i = before; i < bullets.size(); ++i)
            if (std::fabs(bullets[i].x - EnemyTable.x[first]) < 1e-3 &&
                std::fabs(bullets[i].y - (EnemyTable.y[first] + 4)) < 1e-3) {
                ages.push_back(EnemyTable.age[first]);
                // The speed rises through the window: at age 80 it is 20 / 10 = 2, and at age 100
                // it is 4. Ages 20, 30 and 40 do not appear in the result, because the parent is
                // not yet 60 frames old.
                EXPECT_FLOAT_EQ(bullets[i].speed, (EnemyTable.age[first] % 60) / 10.0f);
                EXPECT_NEAR(bullets[i].heading, AimAngle(EnemyTable.x[first], EnemyTable.y[first], 320, 470, 0), 1e-3);
            }
    }
    // parent age >= 60; 20 <= age mod 60 <= 40; every 10
    EXPECT_EQ(ages, (std::vector<int>{80, 90, 100, 140, 150, 160}));
}

// ---- carriers with turrets: the parent-child protocol

TEST_F(BehaviourTest, TurretsCountDownTheParentsVariantAndTheBareParentWidensItsFan) {
    const int p = Spawn(15, 320, 100, 30);
    RunAll(p, 1);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_FLOAT_EQ(EnemyTable.variant[p], 2);
    EXPECT_EQ(children[0].type, 16);
    EXPECT_FLOAT_EQ(children[0].hp, 30);
    EXPECT_EQ(children[0].alpha, 255);
    // The first turret starts 40 frames ahead of the second, and both are stepped once in the pass
    // that creates them, hence 41 and 1. Alpha 255 marks the one on the left and 254 the one on
    // the right.
    EXPECT_EQ(children[0].childAge, 41);
    EXPECT_FLOAT_EQ(children[1].hp, 20);
    EXPECT_EQ(children[1].alpha, 254);
    EXPECT_EQ(children[1].childAge, 1);
    EXPECT_FLOAT_EQ(EnemyTable.x[children[0].slot], EnemyTable.x[p] - 32);
    EXPECT_FLOAT_EQ(EnemyTable.x[children[1].slot], EnemyTable.x[p] + 32);
    // The turrets are killed in separate passes so that the count is seen going from 2 to 1 to 0,
    // one step for each death.
    EnemyTable.hp[children[0].slot] = 0;
    RunAll(p, 1);
    EXPECT_FLOAT_EQ(EnemyTable.variant[p], 1);
    EnemyTable.hp[children[1].slot] = 0;
    RunAll(p, 1);
    EXPECT_FLOAT_EQ(EnemyTable.variant[p], 0);
    Clear();
    RunAll(p, 37);  // to age 40
    const std::vector<FiredBullet> volley = FiredAt(40);
    // The normal fan of five comes first in the list and the extra seven follow, so the loop
    // starts at index 5. The extra shots span 45 degrees to each side of 180, from 135 to 225.
    ASSERT_EQ(volley.size(), 5u + 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(volley[5 + i].heading, 180 + 15 * (i - 3), 1e-3);
        EXPECT_FLOAT_EQ(volley[5 + i].speed, 1.5f);
    }
}

TEST_F(BehaviourTest, ChildrenAreFreedWithTheirParent) {
    const int p = Spawn(51, 320, 100, 30);
    RunAll(p, 5);
    ASSERT_EQ(children.size(), 2u);
    ASSERT_EQ(lasers.size(), 2u);
    EXPECT_FLOAT_EQ(lasers[0].heading, 10);
    EXPECT_FLOAT_EQ(lasers[1].heading, 350);
    // Just the parent loses its hp, yet one pass must clear the turrets as well: three explosions,
    // for the parent and its two children.
    EnemyTable.hp[p] = 0;
    Clear();
    RunAll(p, 1);
    EXPECT_EQ(EnemyTable.free[p], 1);
    for (int s = 0; s < ENEMY_SLOTS; ++s) EXPECT_EQ(EnemyTable.free[s], 1) << s;
    EXPECT_EQ(Explosions(), 3);
    for (int b = 0; b < BULLET_SLOTS; ++b) {
        if (BulletTable.free[b] == 0) {
            // Programme 1 marks the beams, which are also exempt from removal by position, so one
            // that outlived its enemies would not be cleaned up by leaving the field. Other
            // bullets may still be in flight and are not checked.
            EXPECT_NE(BulletTable.moveType[b], 1) << "laser left behind";
        }
    }
}

struct TurretCase {
    int parent;
    float dx[2], dy;
};
class TurretPlaces : public BehaviourTest, public ::testing::WithParamInterface<TurretCase> {};

TEST_P(TurretPlaces, SitBesideTheirParent) {
    const TurretCase& c = GetParam();
    const int p = Spawn(c.parent, 320, 100, 30);
    // Three passes, so that the turrets have to follow the carrier after they are placed. The
    // offsets are then measured from the carrier's present position, not from where it was
    // spawned.
    RunAll(p, 3);
    ASSERT_EQ(children.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(EnemyTable.x[children[i].slot], EnemyTable.x[p] + c.dx[i]) << i;
        EXPECT_FLOAT_EQ(EnemyTable.y[children[i].slot], EnemyTable.y[p] + c.dy) << i;
    }
}

// Types 51 and 71 carry their turrets 4 pixels higher than types 5 and 15, since y grows
// downwards.
INSTANTIATE_TEST_SUITE_P(Carriers, TurretPlaces,
                         ::testing::Values(TurretCase{5, {-32, 32}, 0}, TurretCase{15, {-32, 32}, 0},
                                           TurretCase{51, {-32, 32}, -4}, TurretCase{71, {-32, 32}, -4}));

// The ages are those of the first turret's own clock, not of its carrier, and spread counts the
// shots of one frame.
struct TurretFireCase {
    int parent, pl;
    std::vector<int> ages;  // of the first turret, ages 1..90
    int spread;             // needles per volley
    float speed;
    int moveType;
};
class TurretFire : public BehaviourTest, public ::testing::WithParamInterface<TurretFireCase> {};

TEST_P(TurretFire, AimsThenFiresInTheLateFramesOfItsCycle) {
    const TurretFireCase& c = GetParam();
    Difficulty = c.pl;
    const int p = Spawn(c.parent, 320, 100, 30);
    RunAll(p, 1);
    const int t = children[0].slot;
    // Presets can put a new turret partway into its cycle; the first turret of type 15, for one,
    // starts at 40. Without this reset the first shots would be missed and the recorded ages would
    // not begin at the start of the cycle.
    EnemyTable.age[t] = 0;  // watch one whole cycle from the start
    EnemyTable.y[p] = 100;
    bullets.clear();
    std::vector<int> ages;
    for (int f = 1; f <= 90; ++f) {
        const size_t before = bullets.size();
        // Steps the turret alone, so the carrier stays at the y set above and the second turret
        // adds no shots to the count.
        Frame(t, false);
        if (bullets.size() > before) {
            ages.push_back(EnemyTable.age[t]);
            EXPECT_EQ(bullets.size() - before, static_cast<size_t>(c.spread));
            for (size_t i = before; i < bullets.size(); ++i) {
                EXPECT_FLOAT_EQ(bullets[i].speed, c.speed);
                EXPECT_EQ(bullets[i].moveType, c.moveType);
                EXPECT_EQ(bullets[i].srcY, 485);
            }
        }
    }
    EXPECT_EQ(ages, c.ages);
}

// Types 51 and 71 fire every 6 frames from 30 to 54 and again at 90, 60 frames after the first
// shot. The slow 0.2 of type 71 goes with programme 3, which makes the bullet grow faster by six
// percent a frame.
INSTANTIATE_TEST_SUITE_P(Turrets, TurretFire,
                         ::testing::Values(TurretFireCase{5, 1, {60, 65, 70, 75}, 1, 4, 0},
                                           TurretFireCase{5, 2, {50, 55, 60, 65, 70, 75}, 1, 5, 0},
                                           TurretFireCase{15, 1, {60, 66, 72, 78}, 1, 4, 0},
                                           TurretFireCase{15, 2, {54, 60, 66, 72, 78}, 1, 4, 0},
                                           TurretFireCase{51, 1, {30, 36, 42, 48, 54, 90}, 3, 4, 0},
                                           TurretFireCase{51, 2, {30, 36, 42, 48, 54, 90}, 3, 6, 0},
                                           TurretFireCase{71, 1, {30, 36, 42, 48, 54, 90}, 3, 0.2f, 3}));

// ---- riders

TEST_F(BehaviourTest, BladesSwingOutFromTheirHubAndBack) {
    struct Case {
        int type, age;
        float radius;
    };
    // The listed radii match half the age for type 57 (600 gives 300) and a quarter for type 80
    // (600 gives 150, 300 gives 75). Late in its life type 57 is back at 40 and stays there, as
    // ages 1120 and 1500 show.
    for (const Case& c :
         {Case{57, 600, 300}, Case{57, 1120, 40}, Case{57, 1500, 40}, Case{80, 600, 150}, Case{80, 300, 75}}) {
        const int hub = SpawnEnemy(0, 0, 0, 0, 0, 320, 240, 1, 1, 180, 0.7f, 0, 58, 60000, 255);
        const int b = SpawnEnemy(35, 84, 0, 32, 36, 0, 0, 1.2f, 1.2f, 0, 0.7f, 0, c.type, 5550, 255);
        EnemyTable.variant[b] = static_cast<float>(hub);
        const float turn = c.type == 57 ? 0.1f : 0.3f;
        // Starting one turn short makes this frame end pointing right, so the whole radius shows
        // up in x. A full turn of 360 / 57.3 radians is about 0.00046 short of exact, which at
        // radius 300 is 0.14 pixels in y and fits the wider tolerance there.
        EnemyTable.heading[b] = 360 - turn;  // turns to 0 (straight right) on this frame
        // The update adds one to the age first, so this is set one below the age under test.
        EnemyTable.age[b] = c.age - 1;
        UpdateEnemy(b);
        EXPECT_NEAR(EnemyTable.x[b], 320 + c.radius, 0.05) << c.type << " at " << c.age;
        // 0 degrees taken as 0/57.3 radians is a hair short of a full turn
        EXPECT_NEAR(EnemyTable.y[b], 240, 0.25) << c.type << " at " << c.age;
        FreeSlot(EnemyTable, hub);
        FreeSlot(EnemyTable, b);
    }
}

TEST_F(BehaviourTest, BladeFadesNearTheShipAndGoesWithItsHub) {
    const int hub = SpawnEnemy(0, 0, 0, 0, 0, 320, 240, 1, 1, 180, 0.7f, 0, 58, 60000, 255);
    const int b = SpawnEnemy(35, 84, 0, 32, 36, 0, 0, 1.2f, 1.2f, 0, 0.7f, 0, 57, 5550, 255);
    EnemyTable.variant[b] = static_cast<float>(hub);
    Run(b, 1);
    ASSERT_EQ(lasers.size(), 1u);
    EXPECT_FLOAT_EQ(lasers[0].heading, 10);
    EXPECT_EQ(EnemyTable.alpha[b], 255);
    // Measured from the blade's position before its next step, which moves it slightly. The
    // distance ends up just under 100, and the blade turns partly see-through at alpha 165.
    PlayerX = EnemyTable.x[b] + 60;
    PlayerY = EnemyTable.y[b] + 79;  // 99.4 pixels away
    Run(b, 1);
    EXPECT_EQ(EnemyTable.alpha[b], 165);
    // The blade must notice the freed hub on its own next step and take its laser with it, or the
    // beam would stay on the field without an owner.
    FreeEnemy(hub);
    Run(b, 1);
    EXPECT_EQ(EnemyTable.free[b], 1);
    EXPECT_EQ(BulletTable.free[lasers[0].slot], 1);
}

TEST_F(BehaviourTest, OuterBladeFiresBackAndForwardUntilAge800) {
    Difficulty = 2;
    FrameCounter = 9000;
    const int hub = SpawnEnemy(0, 0, 0, 0, 0, 320, 240, 1, 1, 180, 0.7f, 0, 58, 60000, 255);
    const int b = SpawnEnemy(35, 84, 0, 32, 36, 0, 0, 1.2f, 1.2f, 0, 0.7f, 0, 80, 5550, 255);
    EnemyTable.variant[b] = static_cast<float>(hub);
    Run(b, 80);
    EXPECT_EQ(FireAges(), (std::vector<int>{36, 42, 48, 54, 60, 66, 72, 78}));
    const std::vector<FiredBullet> v = FiredAt(36);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].srcX, 32);
    EXPECT_EQ(v[1].srcX, 96);
    // The two shots of a volley go in opposite directions and use different pictures, at srcX 32
    // and 96.
    EXPECT_NEAR(Norm(v[0].heading - v[1].heading), 180, 1e-3);
    EXPECT_FLOAT_EQ(v[0].speed, 2.5f);
    // This sets the age to 755, so the 80 frames run from 756 to 835. The last shot at 798
    // followed by 37 silent frames shows that the firing stops before 800, and not because the run
    // ended.
    EnemyTable.age[b] = 800 - 80 + 35;
    Clear();
    Run(b, 80);
    EXPECT_EQ(FireAges(), (std::vector<int>{756, 762, 768, 774, 780, 786, 792, 798}));
}

}  // namespace
}  // namespace kltest
