// Laser growth and delay, owner anchoring, the beam test and its cut.
#include <cmath>

#include "enemies_fixture.h"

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
        BulletTable.owner[b] = owner;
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
    PlayerX = 420;  // aim from the anchor is about 161 degrees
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
    BulletTable.owner[ball] = a;
    CancelEnemyLasers(a);
    EXPECT_EQ(BulletTable.free[la], 1);
    EXPECT_EQ(BulletTable.free[lc], 0);
    EXPECT_EQ(BulletTable.free[ball], 0);
}

}  // namespace
}  // namespace kltest
