// Enemy spawn, step, body collision, tint, drawing modes and destruction.
#include <cmath>

#include "core/slot_table.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy_types.h"
#include "support/enemies_fixture.h"

namespace kltest {
namespace {

// Passes a source rectangle that starts at (10, 20) and 100 hp, and the drawing tests count on the
// first: a default enemy on frame zero must read back as Rect{10, 20, 30, 40}. Returns the slot,
// or -1 once the spawn slots are used up, so check the result before indexing in a test that fills
// the table.
int Enemy(float x = 320, float y = 200, float heading = 180, float speed = 0, int type = 1, int alpha = 255,
          float w = 30, float h = 40) {
    return SpawnEnemy(6, 10, 20, w, h, x, y, 1, 1, heading, 0.7, speed, type, 100, alpha);
}

// The enemy step on its own: every enemy stands in for an unbuilt type, so
// no behaviour moves, fires or kills it.
class EnemyStep : public EnemiesTest {
protected:
    void SetUp() override {
        EnemiesTest::SetUp();
        BehaviourStandIn = [](int) { return true; };
    }
};

// Types 0 and ENEMY_TYPES + 1 sit just outside the valid range. The lookup must still return an
// entry for them, with a null behaviour, because the result is read here without a range check.
TEST(EnemyTypes, EveryTypeHasItsBehaviourAndNoOtherTypeHasOne) {
    for (int t = 1; t <= ENEMY_TYPES; ++t) EXPECT_NE(EnemyType(t).behaviour, nullptr) << "type " << t;
    EXPECT_EQ(EnemyType(0).behaviour, nullptr);
    EXPECT_EQ(EnemyType(ENEMY_TYPES + 1).behaviour, nullptr);
}

TEST_F(EnemiesTest, SpawnNormalisesHeadingAndFillsTheSlot) {
    const int a = Enemy(320, 200, -30);
    // 725.5 is two full turns plus 5.5 degrees, so a single subtraction of 360 would leave 365.5
    // and fail.
    const int b = Enemy(320, 200, 725.5f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FLOAT_EQ(EnemyTable.heading[a], 330);
    EXPECT_FLOAT_EQ(EnemyTable.heading[b], 5.5f);
    EXPECT_EQ(EnemyTable.intangible[a], 1);
    EXPECT_EQ(LastSpawnedSlot, 1);
    float hx, hy;
    EnemyTable.sprite[a]->GetHotSpot(&hx, &hy);
    // The hot spot is half the source size, 30 / 2 and 40 / 2, which centres the sprite on the
    // enemy's position.
    EXPECT_FLOAT_EQ(hx, 15);
    EXPECT_FLOAT_EQ(hy, 20);
}

TEST_F(EnemiesTest, StageSevenToughensEnemiesForShipTwo) {
    StageNumber = 7;
    ShipType = 2;
    const int e = Enemy();
    // 100 x 1.3 = 130. Both fields are raised, so the enemy still starts at full health.
    EXPECT_FLOAT_EQ(EnemyTable.hp[e], 130);
    EXPECT_FLOAT_EQ(EnemyTable.maxHp[e], 130);
}

TEST_F(EnemiesTest, FullEnemyTableRefusesASpawnAndNeverUsesSlot400) {
    // Slots are handed out in index order from an empty table, so the loop also checks that no
    // slot is skipped.
    for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i) ASSERT_EQ(Enemy(), i);
    EXPECT_EQ(Enemy(), -1);
    // The refused spawn must leave LastSpawnedSlot at the last success instead of storing -1.
    EXPECT_EQ(LastSpawnedSlot, ENEMY_SPAWN_SLOTS - 1);
    EXPECT_EQ(EnemyTable.free[400], 1);
}

TEST_F(EnemiesTest, FullEffectTableRefusesASpawn) {
    for (int i = 0; i < EFFECT_SLOTS; ++i)
        ASSERT_EQ(SpawnEffect(45, 0, 0, 44, 46, 320, 240, 1, 1, 0, 0.7, 1, 255, 255, 255, 255, 0, 0), i);
    // One hole in the full table shows that the search finds a freed slot wherever it lies. The
    // next spawn takes slot 5, and the one after it fails without changing LastEffectSlot.
    FreeSlot(EffectTable, 5);
    EXPECT_EQ(SpawnEffect(45, 0, 0, 44, 46, 320, 240, 1, 1, 0, 0.7, 1, 255, 255, 255, 255, 0, 0), 5);
    EXPECT_EQ(SpawnEffect(45, 0, 0, 44, 46, 320, 240, 1, 1, 0, 0.7, 1, 255, 255, 255, 255, 0, 0), -1);
    EXPECT_EQ(LastEffectSlot, 5);
}

TEST_F(EnemyStep, StepMovesAlongTheHeadingAndAgesTheEnemy) {
    const int e = Enemy(320, 200, 90, 2);
    UpdateEnemy(e);
    EXPECT_EQ(EnemyTable.age[e], 1);
    // Heading 90 points right (0 is up, 180 down), so speed 2 adds 2 to x and leaves y alone.
    EXPECT_FLOAT_EQ(EnemyTable.x[e], 322);
    EXPECT_FLOAT_EQ(EnemyTable.y[e], 200);
}

TEST_F(EnemyStep, BankingFollowsTheHeadingAndSettlesBelowSpeedOne) {
    const int e = Enemy(320, 200, 90, 2);
    for (int i = 0; i < 20; ++i) UpdateEnemy(e);
    // Twenty frames are enough to reach the limit of 16 and stay there. Turning left then takes
    // off one step, 16 to 15, rather than swinging the bank over at once.
    EXPECT_FLOAT_EQ(EnemyTable.bank[e], 16);
    EnemyTable.heading[e] = 270;
    UpdateEnemy(e);
    EXPECT_FLOAT_EQ(EnemyTable.bank[e], 15);
    EnemyTable.speed[e] = 0.5f;  // moving, but slower than one pixel a frame
    UpdateEnemy(e);
    // Below speed one the bank falls by two in this frame, 15 to 13. With the heading straight
    // down it then drops from 13 to 0 in a single frame.
    EXPECT_FLOAT_EQ(EnemyTable.bank[e], 13);
    EnemyTable.heading[e] = 180;
    UpdateEnemy(e);
    EXPECT_FLOAT_EQ(EnemyTable.bank[e], 0);
}

TEST_F(EnemyStep, OffScreenRemovalUsesTheSizeMargin) {
    // margin 30 + 40 + 16 = 86 left of x 182
    const int stays = Enemy(182 - 86 + 0.5f);
    // The limit is 182 - 86 = 96, and the enemies do not move: x 96.5 stays and x 95.5 goes.
    const int goes = Enemy(182 - 86 - 0.5f);
    const int ground = Enemy(182 - 86 - 100);
    const int ghost = Enemy(-5000);
    // Enemies spawn intangible, which would exempt them from removal. The ghost keeps the flag and
    // so survives at x -5000.
    for (int e : {stays, goes, ground}) EnemyTable.intangible[e] = 0;
    // A groundY other than 0 marks a ground enemy. Its limit is 96 - 128 = -32, so x -4 is still
    // inside.
    EnemyTable.groundY[ground] = 5;
    const int laser = SpawnBullet(12, 160, 0, 40, 0, 320, 100, 1, 1.4f, 0, 0.8, 0, 1, 255);
    // Removing an enemy must free the laser it owns too, or the beam would stay on with no owner.
    SetBulletOwner(laser, goes);
    for (int e : {stays, goes, ground, ghost}) UpdateEnemy(e);
    EXPECT_EQ(EnemyTable.free[stays], 0);
    EXPECT_EQ(EnemyTable.free[goes], 1);
    EXPECT_EQ(BulletTable.free[laser], 1);
    EXPECT_EQ(EnemyTable.free[ground], 0);  // ground enemies get 128 more
    EXPECT_EQ(EnemyTable.free[ghost], 0);   // intangible enemies are never removed
}

TEST_F(EnemyStep, RammingNeedsAlpha160AndReachesAQuarterOfTheSmallerSide) {
    // Placed right on the ship, so distance cannot excuse it: alpha 159, one short of the limit,
    // is what prevents the hit.
    const int weak = Enemy(320, 470, 0, 0, 1, 159, 64, 32);
    EnemyTable.intangible[weak] = 0;
    UpdateEnemy(weak);
    EXPECT_EQ(HitPending, 0);
    // 64 x 32 at scale 1: radius 8 round the centre
    const int e = Enemy(328.5f, 470, 0, 0, 1, 160, 64, 32);
    EnemyTable.intangible[e] = 0;
    UpdateEnemy(e);
    EXPECT_EQ(HitPending, 0);
    // The ship is at x 320. A quarter of the smaller side is 32 / 4 = 8, so 8.5 pixels away
    // misses, while exactly 8 counts as a hit.
    EnemyTable.x[e] = 328;
    UpdateEnemy(e);
    EXPECT_TRUE(PlayerWasHit());
}

TEST_F(EnemyStep, GroundEnemiesAndHullChildrenCannotRam) {
    const int hull = Enemy(100, 100, 0, 0, 27);
    const int child = Enemy(320, 470);
    const int ground = Enemy(320, 470);
    // For a hull child, variant holds the slot of its parent, here an enemy of type 27.
    EnemyTable.variant[child] = hull;
    EnemyTable.groundY[ground] = 1;
    // Pointing variant at its own slot, an enemy of type 1, keeps the hull child rule out of this
    // case, so the groundY rule is what is tried.
    EnemyTable.variant[ground] = ground;
    EnemyTable.intangible[child] = EnemyTable.intangible[ground] = 0;
    UpdateEnemy(child);
    UpdateEnemy(ground);
    EXPECT_EQ(HitPending, 0);
}

TEST_F(EnemyStep, HitFlashTintsForOneFrameAndLowHealthPulsesRed) {
    const int e = Enemy();
    EnemyTable.hitFlash[e] = 1;
    UpdateEnemy(e);
    EXPECT_EQ(EnemyTable.sprite[e]->GetColor(), 0xFF8080FFu);
    UpdateEnemy(e);
    EXPECT_EQ(EnemyTable.sprite[e]->GetColor(), 0xFFFFFFFFu);
    EnemyTable.hp[e] = 12;  // below 100 / 8
    // The flash is set again on purpose: at low health the red pulse must win over the blue hit
    // tint. At age 3 the pulse is 3 x 32 = 96 = 0x60, and the factor 257 copies it into green and
    // blue, giving 0xFFFF6060.
    EnemyTable.hitFlash[e] = 1;
    UpdateEnemy(e);  // age 3
    EXPECT_EQ(EnemyTable.sprite[e]->GetColor(), 0xFFFF0000u + 3 * 32 * 257);
}

TEST_F(EnemyStep, TypeOutsideTheLibraryIsNotDrawnAndStandInsDrawFrameZero) {
    const int none = Enemy(320, 200, 0, 0, 93);
    UpdateEnemy(none);
    EXPECT_EQ(headless::FrameQuads().size(), 0u);
    const int plain = Enemy(320, 200, 0, 0, 5);
    EnemyTable.age[plain] = 20;
    UpdateEnemy(plain);
    ASSERT_EQ(headless::FrameQuads().size(), 1u);
    EXPECT_EQ(RectOf(EnemyTable.sprite[plain]), (Rect{10, 20, 30, 40}));
}

TEST_F(EnemiesTest, EnemySpeedPulseBurstsAndDecaysToAStop) {
    const int e = Enemy();
    std::vector<float> speeds;
    // Each call takes 5 / 40 = 0.125 off the speed stored by the call before, so the ages must be
    // visited in order. Age 39 gives 5 - 38 x 0.125 = 0.25, and speeds[i] belongs to age i + 1.
    for (int age = 1; age <= 42; ++age) {
        EnemyTable.age[e] = age;
        EnemySpeedPulse(5, 40, 0, e);
        speeds.push_back(EnemyTable.speed[e]);
    }
    EXPECT_FLOAT_EQ(speeds[0], 5);
    EXPECT_FLOAT_EQ(speeds[1], 4.875f);
    EXPECT_FLOAT_EQ(speeds[38], 0.25f);  // age 39
    EXPECT_FLOAT_EQ(speeds[39], 0);      // age 40: 0.125 falls to 0
    EXPECT_FLOAT_EQ(speeds[40], 0);      // age 41 is the last acting frame
    EXPECT_FLOAT_EQ(speeds[41], 0);
}

// One row for DrawEnemy: the mode to draw with, the age and bank set beforehand, and the texture
// rectangle and mirroring expected from them.
struct ModeCase {
    int mode;
    int age;
    float bank;
    Rect rect;
    bool mirrored;
};
class DrawModes : public EnemiesTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DrawModes, PickTheSourceRectangle) {
    const ModeCase c = GetParam();
    const int e = Enemy(320, 200, 0, 0, 60);
    EnemyTable.age[e] = c.age;
    EnemyTable.bank[e] = c.bank;
    DrawEnemy(e, c.mode);
    EXPECT_EQ(RectOf(EnemyTable.sprite[e]), c.rect);
    const hgeQuad& q = headless::FrameQuads().back();
    // Corner 0 is normally left of corner 1. A mirrored quad swaps them, which is how a bank to
    // the left is drawn from the frames for the right.
    EXPECT_EQ(q.v[0].x > q.v[1].x, c.mirrored);
}

// Mode 0 steps 30 pixels a frame: a level enemy uses frames 0 to 3, a partial bank of 9 gives 4 +
// 9 div 4 = 6, and the full bank of 16 animates again from frame 8. In mode 8 frames are 64 wide,
// a bank moves the rectangle down two rows of 40, and the full bank also moves it two frames
// right, from x 64 to 192.
INSTANTIATE_TEST_SUITE_P(
    Frames, DrawModes,
    ::testing::Values(ModeCase{0, 17, 0, {10 + 2 * 30, 20, 30, 40}, false},  // anim4 = 2
                      ModeCase{0, -9, 0, {10 + 1 * 30, 20, 30, 40}, false},  // |age|
                      ModeCase{0, 5, 9, {10 + 6 * 30, 20, 30, 40}, false},   // 4 + 9 div 4
                      ModeCase{0, 5, -9, {10 + 6 * 30, 20, 30, 40}, true},
                      ModeCase{0, 25, 16, {10 + 11 * 30, 20, 30, 40}, false},  // anim4 + 8
                      ModeCase{1, 31, 5, {10 + 3 * 30, 20, 30, 40}, false}, ModeCase{2, 31, 5, {10, 20, 30, 40}, false},
                      ModeCase{3, 31, 5, {10, 20, 30, 40}, false},
                      ModeCase{7, 13, 0, {10 + 140, 20, 30, 40}, false},  // (13 mod 48) div 6 = 2
                      ModeCase{8, 9, 0, {10 + 64, 20, 64, 40}, false}, ModeCase{8, 9, -7, {10 + 64, 100, 64, 40}, true},
                      ModeCase{8, 9, 16, {10 + 192, 100, 64, 40}, false}, ModeCase{9, 9, 0, {10, 20, 48, 40}, false}));

TEST_F(EnemiesTest, WideModesRewriteTheWidth) {
    const int craft = Enemy(320, 200, 0, 0, 60);
    const int late = Enemy(320, 200, 0, 0, 70);
    DrawEnemy(craft, 8);
    DrawEnemy(late, 8);
    // srcW is not the width of the drawn frame after these modes: the table above has type 60
    // drawn 64 wide in mode 8 and 48 wide in mode 9, while srcW becomes 300 and 96. The value in
    // mode 8 also depends on the type.
    EXPECT_FLOAT_EQ(EnemyTable.srcW[craft], 300);
    EXPECT_FLOAT_EQ(EnemyTable.srcW[late], 64);
    DrawEnemy(craft, 9);
    EXPECT_FLOAT_EQ(EnemyTable.srcW[craft], 96);
}

TEST_F(EnemiesTest, GroundVehicleProjectsFacesAndDrawsItsTurretWhenArmed) {
    BackdropOffsetX = 10;
    BackdropScroll = 500;
    const int e = Enemy(0, 0, 135, 0, 12, 255, 64, 64);
    EnemyTable.groundX[e] = 110;
    EnemyTable.groundY[e] = 300;
    DrawEnemy(e, 4);
    // The spawn position (0, 0) is overwritten: x comes from groundX less the backdrop offset, 110
    // - 10 = 100, and y from the scroll less groundY, 500 - 300 = 200, both scaled by 1.3.
    EXPECT_FLOAT_EQ(EnemyTable.x[e], 100 * 1.3 + 183);
    EXPECT_FLOAT_EQ(EnemyTable.y[e], 200 * 1.3);
    ASSERT_EQ(headless::FrameQuads().size(), 2u);
    EXPECT_EQ(RectOf(EnemyTable.sprite[e]), (Rect{10, 20, 32, 32}));  // the turret, left on the sprite
    // Alpha 255 means armed and 254 means the turret is gone. The quad list keeps growing within
    // the test, so one more quad, 2 to 3, means the body alone was drawn.
    EnemyTable.alpha[e] = 254;
    EnemyTable.heading[e] = 180;
    DrawEnemy(e, 4);
    EXPECT_EQ(headless::FrameQuads().size(), 3u);  // body only
    const hgeQuad& body = headless::FrameQuads().back();
    EXPECT_FLOAT_EQ(body.v[0].tx, 4 * 64);  // facing 4: straight down
    EXPECT_FLOAT_EQ(body.v[0].ty, 544);
    // The backdrop values are globals, so they are put back for the tests that follow.
    BackdropOffsetX = 0;
    BackdropScroll = 0;
}

TEST_F(EnemiesTest, HoverShadowBobsByHalfPixelsAndLeavesTheBodyHotSpot) {
    const int e = Enemy(300, 200, 0, 0, 7);
    EnemyTable.age[e] = 4;  // |4 mod 10 - 5| / 2 + 24 = 24.5
    EnemyOverlay(e);
    const hgeQuad& q = headless::FrameQuads().back();
    // The shadow is 254 x 156 and drawn about its middle, (127, 78), with the 1.02 stretch on x
    // alone. The bob must keep its half pixel: whole-number division would give 24 instead of
    // 24.5.
    EXPECT_FLOAT_EQ(q.v[0].x, 300 - 127 * 1.02f);
    EXPECT_FLOAT_EQ(q.v[0].y, 200 - 24.5f - 78);
    EXPECT_EQ(RectOf(EnemyTable.sprite[e]), (Rect{0, 723, 254, 156}));
    float hx, hy;
    EnemyTable.sprite[e]->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 192);
    EXPECT_FLOAT_EQ(hy, 70.5f);
}

TEST_F(EnemiesTest, AuraIsAdditiveAndPulsesRed) {
    const int e = Enemy(300, 200, 0, 0, 33);
    EnemyTable.age[e] = 7;  // |7 - 20| x 9 = 117
    EnemyOverlay(e);
    const hgeQuad& q = headless::FrameQuads().back();
    EXPECT_EQ(q.blend, BLEND_COLORMUL_ALPHAADD);
    EXPECT_EQ(q.v[0].col, 117u * 0x1000000u + 0x9B0000u);
    // The aura's picture lies one frame height, 40 pixels, above the enemy's own in the texture.
    EXPECT_EQ(RectOf(EnemyTable.sprite[e]), (Rect{10, 20 - 40, 30, 40}));
    // The sprite has to go back to normal blending, or its later draws would be additive too. The
    // quad checked above keeps the mode it was drawn with.
    EXPECT_EQ(EnemyTable.sprite[e]->GetBlendMode(), BLEND_COLORMUL_ALPHABLEND);
}

TEST_F(EnemiesTest, SpinningRingRestoresHotSpotAndColour) {
    const int e = Enemy(300, 200, 0, 0, 50);
    EnemyOverlay(e);
    const hgeQuad& q = headless::FrameQuads().back();
    EXPECT_EQ(q.v[0].col, 0x69FFFFFFu);
    // The ring's texture rectangle stays on the sprite, unlike the hot spot and colour, so
    // whatever draws the body next has to set its own rectangle.
    EXPECT_EQ(RectOf(EnemyTable.sprite[e]), (Rect{708, 482, 92, 92}));
    EXPECT_EQ(EnemyTable.sprite[e]->GetColor(), 0xFFFFFFFFu);
    float hx, hy;
    EnemyTable.sprite[e]->GetHotSpot(&hx, &hy);
    EXPECT_FLOAT_EQ(hx, 15);
    EXPECT_FLOAT_EQ(hy, 20);
}

TEST_F(EnemiesTest, SideArmsFollowBossWork) {
    const int e = Enemy(300, 200, 0, 0, 43);
    // Entry 1 is the height of the right arm, 2 that of the left, and 3 the distance of both from
    // the centre. The different values 5 and 7 would expose a swap of the two sides.
    BossWork[1] = 5;
    BossWork[2] = 7;
    BossWork[3] = 20;
    EnemyOverlay(e);
    const auto& quads = headless::FrameQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 300 - 20 - 66);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 200 + 7 - 100);
    EXPECT_FLOAT_EQ(quads[1].v[0].x, 300 + 20 + 66);  // mirrored
    EXPECT_FLOAT_EQ(quads[1].v[0].y, 200 + 5 - 100);
    // BossWork is shared by all enemies, so leftover values would move the arms in a later test.
    for (float& w : BossWork) w = 0;
}

TEST_F(EnemiesTest, TrueBossRingFollowsItOnlyWhileIntangibleEveryTenFrames) {
    // Takes slot 0 so that the boss gets slot 1. The effect's parameter must then hold a slot
    // number that an unset 0 could not pass for.
    Enemy();
    const int e = Enemy(300, 200, 0, 0, 90);
    EnemyTable.age[e] = 20;
    EnemyOverlay(e);
    ASSERT_EQ(EffectTable.free[0], 0);
    EXPECT_EQ(EffectTable.kind[0], 18);
    EXPECT_EQ(EffectTable.alpha[0], 205);
    EXPECT_FLOAT_EQ(EffectTable.parameter[0], (float)e);
    // Age 21 is off the ten-frame beat, and age 30 is on it but with the boss tangible. Neither
    // may add a ring, so effect slot 1 is still free at the end.
    EnemyTable.age[e] = 21;
    EnemyOverlay(e);
    EnemyTable.age[e] = 30;
    EnemyTable.intangible[e] = 0;
    EnemyOverlay(e);
    EXPECT_EQ(EffectTable.free[1], 1);
}

TEST_F(EnemiesTest, KillEnemyExplodesSoundsAndScores) {
    const int e = Enemy(300, 150, 0, 0, 3);  // one explosion, five items
    // Draws the two numbers KillEnemy will use, then seeds again so that it gets the same ones.
    // The order matters: the y offset is drawn before the x offset, and any extra Rand call ahead
    // of them in KillEnemy would break the prediction.
    SeedRand(99);
    const int ry = Rand(), rx = Rand();
    SeedRand(99);
    // Holds the combo count, not a number of items: the kill raises it by one although five items
    // drop.
    const int itemsBefore = ComboCount;
    KillEnemy(e);
    EXPECT_EQ(EnemyTable.intangible[e], 1);
    EXPECT_EQ(SoundRequest[8], 1);
    EXPECT_EQ(EffectTable.kind[0], 1);
    EXPECT_FLOAT_EQ(EffectTable.x[0], 300 + rx % 30 - 15);
    EXPECT_FLOAT_EQ(EffectTable.y[0], 150 + ry % 40 - 20);
    EXPECT_EQ(EffectTable.free[1], 1);
    EXPECT_EQ(ComboCount, itemsBefore + 1);
    int items = 0;
    for (int i = 0; i < ITEM_SLOTS; ++i) items += ItemTable.free[i] == 0;
    EXPECT_EQ(items, 5);
}

TEST_F(EnemiesTest, KillTableGivesTwoExplosionsAndNoScoreForTypes37And39) {
    const int e = Enemy(300, 150, 0, 0, 37);
    const int combo = ComboCount;
    KillEnemy(e);
    EXPECT_EQ(EffectTable.free[0], 0);
    EXPECT_EQ(EffectTable.free[1], 0);
    EXPECT_EQ(ComboCount, combo);
}

TEST_F(EnemiesTest, SecretEnemiesCountWhenKilled) {
    SecretKills = 0;
    KillEnemy(Enemy(300, 150, 0, 0, 17));
    StageNumber = 3;
    KillEnemy(Enemy(300, 150, 0, 0, 27));
    StageNumber = 4;
    KillEnemy(Enemy(300, 150, 0, 0, 27));
    // Three kills add up to two, so one of these pairings of type and stage does not count. The
    // total alone does not tell which.
    EXPECT_FLOAT_EQ(SecretKills, 2);
    SecretKills = 0;
}

}  // namespace
}  // namespace kltest
