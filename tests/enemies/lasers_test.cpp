// Laser growth and delay, owner anchoring, the beam test and its cut.
#include <cmath>

#include "support/enemies_fixture.h"

namespace kltest {
namespace {

class Lasers : public EnemiesTest {
protected:
    // An owner of type 1, which no laser rule lists: the beam stays put.
    int Owner(int type = 1, float x = 320, float y = 100) {
        return SpawnEnemy(6, 0, 0, 32, 32, x, y, 1, 1, 180, 0.7, 0, type, 100, 255);
    }
    int Laser(int owner, float heading, int moveType = 1, float hScale = 1, int alpha = 255) {
        const int b = SpawnBullet(12, 160, 0, 40, 0, 320, 100, hScale, 1.4f, heading, 0.8, 0, moveType, alpha);
        SetBulletOwner(b, owner);
        return b;
    }
};

TEST_F(Lasers, DelayThenGrowsTwoPerFrameUpTo350) {
    const int b = Laser(Owner(), 0);
    BulletTable.delay[b] = 30;
    PlayerX = 100;  // well away from the beam
    Step(b, 30);
    EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 0);
    EXPECT_EQ(BulletTable.delay[b], 0);
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 2);
    Step(b, 200);
    EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 350);
}

TEST_F(Lasers, PictureFlickersOverTheStrip) {
    const int b = Laser(Owner(), 0);
    PlayerX = 100;
    Step(b, 27);
    const auto& quads = headless::FrameQuads();
    ASSERT_GE(quads.size(), 2u);
    const hgeQuad& strip = quads[quads.size() - 2];  // then the far-end glow
    EXPECT_FLOAT_EQ(strip.v[0].tx, 160);
    EXPECT_FLOAT_EQ(strip.v[0].ty, 2 * 14);
    EXPECT_FLOAT_EQ(strip.v[2].tx, 200);
    EXPECT_FLOAT_EQ(strip.v[2].ty, 2 * 14 + 54);
    EXPECT_FLOAT_EQ(quads.back().v[0].tx, 47);
}

TEST_F(Lasers, UnlistedOwnerTypeNeitherMovesNorTurnsTheBeam) {
    const int e = Owner(1, 250, 150);
    const int b = Laser(e, 30);
    PlayerX = 100;
    Step(b, 5);
    EXPECT_FLOAT_EQ(BulletTable.x[b], 320);
    EXPECT_FLOAT_EQ(BulletTable.y[b], 100);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 30);
    EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 10);
}

TEST_F(Lasers, OwnerRulesAnchorTheBeam) {
    const int e = Owner(31, 300, 120);
    const int right = Laser(e, 0, 1, 0.3f, 254);
    const int left = Laser(e, 0, 1, 0.3f, 255);
    PlayerX = 100;
    Step(right, 1);
    Step(left, 1);
    EXPECT_FLOAT_EQ(BulletTable.x[right], 348);
    EXPECT_FLOAT_EQ(BulletTable.x[left], 252);
    EXPECT_FLOAT_EQ(BulletTable.y[left], 136);
}

TEST_F(Lasers, AimingOwnerPointsTheBeamAtTheShip) {
    const int b = Laser(Owner(3, 320, 100), 0);
    PlayerX = 320;
    PlayerY = 400;
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 360);  // aim 180, beam pointing back along it
}

TEST_F(Lasers, TurningBeamTakesTheShorterWay) {
    const int b = Laser(Owner(21, 320, 100), 190);  // beam pointing at 10 degrees
    PlayerX = 420;                                  // aim from the anchor is about 161 degrees
    PlayerY = 400;
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 191);
}

TEST_F(Lasers, SwingingBeamRunsFifteenEitherSide) {
    const int e = Owner(90, 320, 100);
    const int b = Laser(e, 0, 1, 1, 255);
    PlayerX = 100;
    BulletTable.age[b] = 119;
    Step(b, 1);  // age 120
    EXPECT_FLOAT_EQ(BulletTable.heading[b], -15);
    EXPECT_FLOAT_EQ(BulletTable.x[b], 280);
    EXPECT_FLOAT_EQ(BulletTable.y[b], 84);
    BulletTable.age[b] = 239;
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 15);
}

TEST_F(Lasers, HullBeamIsCutWhileItsAnchorIsOffTheField) {
    const int e = Owner(34, 320, -100);
    const int b = Laser(e, 0, 2);
    BulletTable.laserLength[b] = 40;
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 0);
    EnemyTable.y[e] = 100;
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 2);
    EXPECT_FLOAT_EQ(BulletTable.heading[b], 1);  // age 2 / 2
}

TEST_F(Lasers, DownwardBeamHitsAlongItsLength) {
    const int b = Laser(Owner(), 0);
    BulletTable.laserLength[b] = 100;  // 140 pixels at vScale 1.4
    PlayerX = 325;
    PlayerY = 239;
    EXPECT_TRUE(BulletHitTest(5, 139, b));
    PlayerY = 241;
    EXPECT_FALSE(BulletHitTest(5, 141, b));
    PlayerX = 329;
    PlayerY = 200;
    EXPECT_FALSE(BulletHitTest(9, 100, b));
}

// Straight beams: the ship is hit up to the far end (inclusive) on the beam's
// side of the anchor, and not one pixel further or behind the anchor.
struct AxisCase {
    float heading;
    float endX, endY;    // far end of a 140-pixel beam from (320, 100), 5 pixels to the side
    float pastX, pastY;  // one pixel beyond it
    float backX, backY;  // behind the anchor
};
class AxisBeams : public Lasers, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisBeams, HitAlongTheBeamOnly) {
    const AxisCase c = GetParam();
    const int b = Laser(Owner(), c.heading);
    BulletTable.laserLength[b] = 100;  // 140 pixels at vScale 1.4
    auto hits = [&](float px, float py) {
        PlayerX = px;
        PlayerY = py;
        return BulletHitTest(std::fabs(320 - px), std::fabs(100 - py), b);
    };
    EXPECT_TRUE(hits(c.endX, c.endY));
    EXPECT_FALSE(hits(c.pastX, c.pastY));
    EXPECT_FALSE(hits(c.backX, c.backY));
}

INSTANTIATE_TEST_SUITE_P(Headings, AxisBeams,
                         ::testing::Values(AxisCase{0, 325, 240, 325, 241, 320, 60},       // down
                                           AxisCase{90, 180, 95, 179, 95, 360, 100},       // left
                                           AxisCase{180, 315, -40, 315, -41, 320, 140},    // up
                                           AxisCase{270, 460, 105, 461, 105, 280, 100}));  // right

// Anchor and heading after one update, by moveType, owner type and alpha;
// the owner sits at (300, 200) with heading 180, the beam starts at (320, 100)
// with heading 0. NaN: heading not checked.
struct AnchorCase {
    int moveType, ownerType, alpha, presetAge;
    float x, y, heading;
};
class OwnerAnchors : public Lasers, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(OwnerAnchors, FollowTheOwnerByItsType) {
    const AnchorCase c = GetParam();
    const int b = Laser(Owner(c.ownerType, 300, 200), 0, c.moveType, 0.4f, c.alpha);
    BulletTable.age[b] = c.presetAge;
    PlayerX = 100;
    Step(b, 1);
    EXPECT_FLOAT_EQ(BulletTable.x[b], c.x);
    EXPECT_FLOAT_EQ(BulletTable.y[b], c.y);
    if (!std::isnan(c.heading)) {
        EXPECT_FLOAT_EQ(BulletTable.heading[b], c.heading);
    }
}

constexpr float ANY = NAN;
INSTANTIATE_TEST_SUITE_P(
    Types, OwnerAnchors,
    ::testing::Values(AnchorCase{1, 8, 255, 0, 300, 200, 0}, AnchorCase{1, 71, 255, 0, 300, 200, 0},
                      AnchorCase{1, 20, 255, 0, 300, 264, 0}, AnchorCase{1, 33, 255, 0, 320, 216, ANY},
                      AnchorCase{1, 35, 254, 0, 268, 188, ANY}, AnchorCase{1, 35, 255, 0, 332, 188, ANY},
                      AnchorCase{1, 57, 255, 0, 300, 200, 180}, AnchorCase{1, 84, 254, 0, 360, 242, 0},
                      AnchorCase{1, 84, 255, 0, 240, 242, 0}, AnchorCase{1, 87, 252, 0, 208, 242, 0},
                      AnchorCase{1, 87, 251, 0, 392, 242, 0}, AnchorCase{1, 84, 253, 0, 300, 256, 0},
                      AnchorCase{1, 84, 200, 0, 320, 242, 0}, AnchorCase{1, 90, 254, 99, 340, 184, 10},
                      AnchorCase{1, 18, 255, 0, 320, 100, 0},  // a moveType-2 owner rule only
                      AnchorCase{2, 9, 255, 0, 300, 136, 419.5f}, AnchorCase{2, 79, 255, 239, 300, 136, 300},
                      AnchorCase{2, 18, 255, 0, 300, 200, 0}, AnchorCase{2, 41, 255, 0, 300, 200, 0},
                      AnchorCase{2, 34, 255, 8, 300, 168, 4}, AnchorCase{2, 91, 255, 8, 300, 200, 4},
                      AnchorCase{2, 3, 255, 0, 320, 100, 0}));  // a moveType-1 owner rule only

// The glow sits at the far end of the beam with its own hot spot and a third of
// the length scale, on its own layer; the strip then returns to the beam's layer.
struct GlowCase {
    int moveType;
    float glowZ, beamZ;
};
class FarEndGlow : public Lasers, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(FarEndGlow, DrawnAtTheBeamEnd) {
    const GlowCase c = GetParam();
    const int b = Laser(Owner(), 0, c.moveType, 0.5f);
    BulletTable.laserLength[b] = 100;
    PlayerX = 100;
    Step(b, 2);  // 104 source pixels
    const auto& quads = headless::FrameQuads();
    ASSERT_GE(quads.size(), 2u);
    const hgeQuad& strip = quads[quads.size() - 2];
    const hgeQuad& glow = quads.back();
    const double reach = 104 * 1.4f;
    const float endX = static_cast<float>(320 + std::cos(90 / 57.3) * reach);
    const float endY = static_cast<float>(100 + std::sin(90 / 57.3) * reach);
    EXPECT_NEAR(glow.v[0].x, endX - 53 * 0.5f, 1e-3);
    EXPECT_NEAR(glow.v[0].y, endY - 44 * 1.4f / 3, 1e-3);
    EXPECT_NEAR(glow.v[2].y, endY + 44 * 1.4f / 3, 1e-3);
    EXPECT_FLOAT_EQ(glow.v[0].z, c.glowZ);
    EXPECT_FLOAT_EQ(strip.v[0].z, c.beamZ);
    EXPECT_FLOAT_EQ(strip.v[0].x, 320 - 20 * 0.5f);  // hot spot (20, 0) again
    EXPECT_FLOAT_EQ(strip.v[0].y, 100);
}

INSTANTIATE_TEST_SUITE_P(MoveTypes, FarEndGlow, ::testing::Values(GlowCase{1, 0.5f, 0.8f}, GlowCase{2, 0.3f, 0.5f}));

TEST_F(Lasers, ShipLaserOverpowersOnlyThinBeams) {
    ShotHold = 50;
    const int thin = Laser(Owner(), 0, 1, 0.45f);
    const int thick = Laser(Owner(), 0, 1, 1.5f);
    BulletTable.laserLength[thin] = BulletTable.laserLength[thick] = 100;
    PlayerX = 320;
    PlayerY = 200;
    EXPECT_FALSE(BulletHitTest(0, 100, thin));
    EXPECT_TRUE(BulletHitTest(0, 100, thick));
}

TEST_F(Lasers, SlantedBeamHitsAndIsCutAtTheShip) {
    const int b = Laser(Owner(), 45);  // beam runs down and to the left of the anchor
    BulletTable.laserLength[b] = 100;
    const float dx = 35.355f, dy = 35.355f;
    PlayerX = 320 - dx;
    PlayerY = 100 + dy;
    Step(b, 1);
    EXPECT_TRUE(PlayerWasHit());
    const float m = dx, o = dy / 1.4f;
    // cut at the ship, then two pixels of growth in the same update
    EXPECT_NEAR(BulletTable.laserLength[b], std::sqrt(m * m + o * o) / 1.4f + 2, 1e-3);
}

TEST_F(Lasers, SlantedBeamMissesOffTheLineAndBehindTheAnchor) {
    const int b = Laser(Owner(), 45);
    BulletTable.laserLength[b] = 100;
    PlayerX = 320 - 30;  // 12 pixels off the line
    PlayerY = 100 + 47;
    EXPECT_FALSE(BulletHitTest(30, 47, b));
    PlayerX = 320 + 35;  // on the line, but on the other side of the anchor
    PlayerY = 100 - 35;
    EXPECT_FALSE(BulletHitTest(35, 35, b));
    PlayerX = 320 - 100;  // on the line, past 0.8 of the beam
    PlayerY = 100 + 100;
    EXPECT_FALSE(BulletHitTest(100, 100, b));
    EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 100);
}

TEST_F(Lasers, CancelFreesOnlyTheOwnersBeams) {
    const int a = Owner(), c = Owner();
    const int la = Laser(a, 0), lc = Laser(c, 0);
    const int ball = Bullet(320, 240, 0, 0, 0);
    SetBulletOwner(ball, a);
    CancelEnemyLasers(a);
    EXPECT_EQ(BulletTable.free[la], 1);
    EXPECT_EQ(BulletTable.free[lc], 0);
    EXPECT_EQ(BulletTable.free[ball], 0);
}

// An owner is searched for again whenever it is given a bullet after a
// search found it owned none, and a beam given to no one belongs to slot 0.
TEST_F(Lasers, CancelFindsBeamsGivenAfterAnEarlierCancel) {
    const int a = Owner();
    CancelEnemyLasers(a);  // owns nothing yet
    const int first = Laser(a, 0);
    CancelEnemyLasers(a);
    EXPECT_EQ(BulletTable.free[first], 1);
    const int second = Laser(a, 0);
    CancelEnemyLasers(a);
    EXPECT_EQ(BulletTable.free[second], 1);

    const int unowned = SpawnBullet(12, 160, 0, 40, 0, 320, 100, 1, 1, 0, 0.8f, 0, 1, 255);
    CancelEnemyLasers(0);
    EXPECT_EQ(BulletTable.free[unowned], 1);
}

}  // namespace
}  // namespace kltest
