// Effect kinds: how long each lives, the emitters, anchors and followers.
#include "core/slot_table.h"
#include "support/enemies_fixture.h"

namespace kltest {
namespace {

// Checks the kinds of effect by spawning single effects, stepping them with UpdateEffect, and
// reading the outcome from EffectTable and from the quads of the frame. Most cases spawn through
// one helper with a fixed picture and depth, so a case names just what it is about, and the slot
// number it returns is what the updates and checks work on. The parametrised suites run one body
// over a table of cases; the single tests cover emitters, followers, drawing and the freeing of
// slots. Alpha is more than opacity here: for kinds 2, 5 and 7 its value also picks the behaviour.
int Effect(int kind, int alpha = 255, float x = 320, float y = 240, float rotation = 0, float parameter = 0,
           int age = 0, float scale = 1) {
    // One scale serves both axes. Tests that need another picture, depth or colour call
    // SpawnEffect themselves.
    return SpawnEffect(19, 0, 192, 64, 64, x, y, scale, scale, rotation, 0.5, kind, alpha, 255, 255, 255, parameter,
                       age);
}

// Updates until the slot is freed; returns the number of updates (0 if it outlives the limit).
int UpdatesToEnd(int slot, int limit = 400) {
    // Counting starts at 1, so a slot freed by the very first update gives 1, and 0 is left to
    // mean that the limit ran out.
    for (int n = 1; n <= limit; ++n) {
        UpdateEffect(slot);
        if (EffectTable.free[slot] == 1) return n;
    }
    return 0;
}

struct LifeCase {
    // The pair selects the case, not the kind alone: kind 7 lives 120 updates with alpha 254 but
    // 32 with alpha 253.
    int kind, alpha;
    int updates;
};
class EffectLife : public EnemiesTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(EffectLife, EndsOnItsOwnCondition) {
    const LifeCase c = GetParam();
    // The enemy stays alive for the whole run and its slot is passed as the effect's parameter, so
    // a kind that hangs on an enemy reaches the end of its own life and does not stop early for
    // want of one.
    const int e = SpawnEnemy(6, 0, 0, 32, 32, 320, 100, 1, 1, 0, 0.7, 0, 41, 100, 255);
    EXPECT_EQ(UpdatesToEnd(Effect(c.kind, c.alpha, 320, 240, 0, e)), c.updates);
}

// The length for kind 10 agrees with the fade in the step cases below: it loses 4 alpha an update,
// and 255 - 64 x 4 is the first value below zero.
INSTANTIATE_TEST_SUITE_P(Kinds, EffectLife,
                         ::testing::Values(LifeCase{1, 255, 16}, LifeCase{2, 245, 16}, LifeCase{3, 255, 16},
                                           LifeCase{4, 255, 32}, LifeCase{5, 254, 32}, LifeCase{6, 255, 100},
                                           LifeCase{7, 254, 120}, LifeCase{7, 253, 32}, LifeCase{8, 255, 40},
                                           LifeCase{9, 255, 160}, LifeCase{10, 255, 64}, LifeCase{11, 255, 3},
                                           LifeCase{12, 205, 18}, LifeCase{13, 255, 33}, LifeCase{14, 255, 16},
                                           LifeCase{15, 255, 33}, LifeCase{16, 255, 1}, LifeCase{17, 205, 18},
                                           LifeCase{18, 205, 18}, LifeCase{19, 255, 16}));

TEST_F(EnemiesTest, RingsStartedAtAge18NeverEndByAge) {
    // The same ring started at age 0 ends on update 18. Started at 18 it is already past that
    // point, so 200 updates run out and the helper gives 0.
    const int r = Effect(12, 205, 320, 240, 0, 0, 18);
    EXPECT_EQ(UpdatesToEnd(r, 200), 0);
}

TEST_F(EnemiesTest, PuffEmitterLeavesTheFieldAndDropsPuffs) {
    // The emitter carries alpha 255 and the puffs it drops carry 254, which is how the count below
    // tells them apart.
    const int e = Effect(5, 255, 490, 240, 90);
    EXPECT_EQ(UpdatesToEnd(e), 3);  // 490 + 3 x 3.5 > 500
    int puffs = 0;
    // Only the emitter's slot was updated, so a puff it dropped has not aged and is still in the
    // table.
    for (int s = 0; s < EFFECT_SLOTS; ++s)
        puffs += EffectTable.free[s] == 0 && EffectTable.kind[s] == 5 && EffectTable.alpha[s] == 254;
    EXPECT_EQ(puffs, 1);  // age 1 only
}

TEST_F(EnemiesTest, BombEmitterTurnsThreeDegreesAndWraps) {
    const int e = Effect(7, 254, 0, 0, 0);
    // One update short of the 120 that end this kind, so the slot is still live to be read: 119 x
    // 3 = 357.
    for (int i = 0; i < 119; ++i) UpdateEffect(e);
    EXPECT_FLOAT_EQ(EffectTable.rotation[e], 357);
    // Alpha 255 turns the other way, so the first step from 0 goes below zero and has to come out
    // as 357, not -3.
    const int left = Effect(7, 255, 0, 0, 0);
    UpdateEffect(left);
    EXPECT_FLOAT_EQ(EffectTable.rotation[left], 357);
}

TEST_F(EnemiesTest, TrailIsDrawnRelativeToTheShip) {
    PlayerX = 300;
    PlayerY = 400;
    const int p = Effect(7, 253, 10, -20);
    UpdateEffect(p);
    // The middle of two opposite corners is the centre of the quad: 300 + 10 and 400 - 20.
    const hgeQuad& q = headless::FrameQuads().back();
    EXPECT_FLOAT_EQ((q.v[0].x + q.v[2].x) / 2, 310);
    EXPECT_FLOAT_EQ((q.v[0].y + q.v[2].y) / 2, 380);
}

TEST_F(EnemiesTest, FollowersEndTheUpdateAfterTheirEnemyIsGone) {
    const int e = SpawnEnemy(6, 0, 0, 32, 32, 320, 100, 1, 1, 0, 0.7, 0, 41, 100, 255);
    const int flame = Effect(14, 255, 0, 0, 0, e);
    UpdateEffect(flame);
    EXPECT_FLOAT_EQ(EffectTable.x[flame], 272);  // type 41: 48 to the left for alpha 255
    EXPECT_FLOAT_EQ(EffectTable.y[flame], 100);
    // The parameters of both effects still name this slot; what ends them is finding it free. The
    // flame was updated once with the enemy alive, the glint never was.
    FreeSlot(EnemyTable, e);
    const int glint = Effect(16, 255, 0, 0, 0, e);
    UpdateEffect(flame);
    EXPECT_EQ(EffectTable.free[flame], 1);
    EXPECT_EQ(UpdatesToEnd(glint), 1);
}

// The code travels in the effect's alpha. The scale matters to the expected place for code 255 and
// is 1 elsewhere.
struct AnchorCase {
    int code;
    float hscale;
    float x, y;
};
class GlowAnchors : public EnemiesTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(GlowAnchors, PlaceTheGlowByItsCode) {
    const AnchorCase c = GetParam();
    // The ship, laser tip, boss, parent enemy and the glow itself all get different coordinates,
    // so the place the glow ends up at shows which of them its code used.
    PlayerX = 300;
    PlayerY = 400;
    LaserTipY = 123;
    BossSlot = SpawnEnemy(6, 0, 0, 32, 32, 250, 150, 1, 1, 0, 0.7, 0, 9, 100, 255);
    const int e = SpawnEnemy(6, 0, 0, 32, 32, 200, 100, 1, 1, 0, 0.7, 0, 3, 100, 255);
    const int g = Effect(2, c.code, 7, 8, 0, e, 0, c.hscale);
    UpdateEffect(g);
    EXPECT_FLOAT_EQ(EffectTable.x[g], c.x);
    EXPECT_FLOAT_EQ(EffectTable.y[g], c.y);
}

// For example, 246 sits 64 above the boss (150 - 64 = 86), 250 is the ship moved by -14 and -27,
// and 249 takes x from the ship and y from the laser tip. Code 244 is not an anchor, so the glow
// keeps its own 7, 8.
INSTANTIATE_TEST_SUITE_P(Codes, GlowAnchors,
                         ::testing::Values(AnchorCase{245, 1, 200, 100}, AnchorCase{246, 1, 250, 86},
                                           AnchorCase{247, 1, 200, 100}, AnchorCase{248, 1, 7, 148},
                                           AnchorCase{249, 1, 300, 123}, AnchorCase{250, 1, 286, 373},
                                           AnchorCase{253, 1, 326, 396}, AnchorCase{254, 1, 288, 386},
                                           AnchorCase{255, 1.8f, 318, 410}, AnchorCase{244, 1, 7, 8}));

// The state expected after the given number of updates from 320, 240 at scale 1; turned is the
// final rotation, not the change in it.
struct StepCase {
    int kind, alpha;
    float rotation;
    int updates;
    float x, y, hscale, vscale, turned;
    int alphaAfter, blend;
};
class EffectSteps : public EnemiesTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(EffectSteps, ChangeTheirFieldsAndBlendEachUpdate) {
    const StepCase c = GetParam();
    const int s = Effect(c.kind, c.alpha, 320, 240, c.rotation);
    for (int i = 0; i < c.updates; ++i) UpdateEffect(s);
    EXPECT_NEAR(EffectTable.x[s], c.x, 1e-3);
    EXPECT_NEAR(EffectTable.y[s], c.y, 1e-3);
    EXPECT_NEAR(EffectTable.hscale[s], c.hscale, 1e-4);
    EXPECT_NEAR(EffectTable.vscale[s], c.vscale, 1e-4);
    EXPECT_NEAR(EffectTable.rotation[s], c.turned, 1e-3);
    EXPECT_EQ(EffectTable.alpha[s], c.alphaAfter);
    // The last quad of the frame belongs to the latest update, since the earlier ones drew into
    // the same frame.
    EXPECT_EQ(headless::FrameQuads().back().blend, c.blend);
}

constexpr int kAdd = BLEND_COLORMUL_ALPHAADD;
constexpr int kNormal = BLEND_COLORMUL_ALPHABLEND;
// In the long case of kind 9, -414 is 46 turns of -9: 40 while it grows and 6 at ages 120 to 125.
// The same 6 updates narrow it by 0.025 each, from 1 to 0.85.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EffectSteps,
    ::testing::Values(StepCase{1, 255, 0, 1, 320, 240, 1, 1, 0, 255, kNormal},
                      StepCase{3, 255, 0, 1, 320, 240, 1, 1, 0, 255, kAdd},
                      StepCase{5, 254, 0, 2, 320, 240, 1 / 1.03f / 1.03f, 1 / 1.03f / 1.03f, 0, 254, kAdd},
                      StepCase{9, 255, 0, 1, 320, 240, 1.025f, 1, -9, 255, kNormal},
                      // grows while age <= 40, narrows and spins again from age 120
                      StepCase{9, 255, 0, 125, 320, 240, 2, 0.85f, -414, 255, kNormal},
                      StepCase{10, 255, 0, 5, 320, 240, 1, 1, 0, 235, kNormal},
                      StepCase{11, 255, 0, 1, 320, 240, 1, 1, 0, 255, kNormal},
                      StepCase{12, 205, 0, 2, 320, 240, 1.1f, 1.1f, 0, 189, kNormal},
                      // sparks: x against the heading, y along it, slowing with age
                      StepCase{13, 255, 90, 1, 316.1f, 240, 0.975f, 0.975f, 90, 249, kAdd},
                      StepCase{13, 255, 180, 2, 320, 240 + 3.9f + 3.8f, 0.95f, 0.95f, 180, 243, kAdd},
                      StepCase{15, 255, 90, 1, 318, 240, 0.975f, 0.975f, 90, 249, kAdd},
                      StepCase{18, 205, 0, 2, 320, 240, 1.1f, 1.1f, 0, 189, kAdd},
                      StepCase{19, 255, 0, 1, 320, 240, 1, 1, 0, 255, kAdd}));

TEST_F(EnemiesTest, EffectColourUsesTheAlphaBeforeTheKindChangesIt) {
    const int s = SpawnEffect(5, 0, 0, 64, 64, 320, 240, 60, 60, 0, 0.1f, 10, 200, 1, 2, 3, 0, 0);
    UpdateEffect(s);
    // 0xC8 is 200, the alpha before the update. The loss of 4 reaches the table at once but the
    // screen one update later.
    EXPECT_EQ(headless::FrameQuads().back().v[0].col, 0xC8010203u);
    EXPECT_EQ(EffectTable.alpha[s], 196);
}

TEST_F(EnemiesTest, ExplosionsStepThroughTheirStripAtDepth07) {
    const int fast = SpawnEffect(45, 0, 0, 44, 46, 320, 240, 1, 1, 0, 0.2f, 1, 255, 255, 255, 255, 0, 0);
    const int slow = SpawnEffect(45, 0, 0, 44, 46, 320, 240, 1, 1, 0, 0.2f, 4, 255, 255, 255, 255, 0, 0);
    for (int i = 0; i < 5; ++i) {
        UpdateEffect(fast);
        UpdateEffect(slow);
    }
    EXPECT_EQ(RectOf(EffectTable.sprite[fast]), (Rect{4 * 44, 0, 44, 46}));
    // Integer division holds each picture for two updates: 5 / 2 is 2, so the strip stands at x =
    // 44, while kind 1 has moved on to 4 x 44.
    EXPECT_EQ(RectOf(EffectTable.sprite[slow]), (Rect{(5 / 2) * 44 - 44, 0, 44, 46}));
    // Both were spawned at depth 0.2, so 0.7 comes from the kind.
    EXPECT_FLOAT_EQ(EffectTable.sprite[fast]->GetZ(), 0.7f);
    EXPECT_FLOAT_EQ(EffectTable.sprite[slow]->GetZ(), 0.7f);
}

TEST_F(EnemiesTest, FogCurtainWidensFromTheCentreAndFades) {
    const int s = SpawnEffect(8, 0, 0, 512, 512, 320, 240, 1, 1, 0, 0.2f, 6, 250, 255, 255, 255, 0, 0);
    // Nine updates open 9 x 5.12 = 46.08 of the 512 wide picture. The hot spot moves with half the
    // width, which keeps the opening centred.
    for (int i = 0; i < 9; ++i) UpdateEffect(s);
    const Rect r = RectOf(EffectTable.sprite[s]);
    EXPECT_NEAR(r.x, 256 - 23.04f, 1e-3);
    EXPECT_NEAR(r.w, 46.08f, 1e-3);
    EXPECT_FLOAT_EQ(r.h, 512);
    // The fade must not be built up from truncated steps: taking 2.2 from a whole number nine
    // times would end at 223.
    EXPECT_EQ(EffectTable.alpha[s], 230);  // trunc(250 - 19.8)
    float hx, hy;
    EffectTable.sprite[s]->GetHotSpot(&hx, &hy);
    EXPECT_NEAR(hx, 23.04f, 1e-3);
    EXPECT_FLOAT_EQ(hy, 256);
}

TEST_F(EnemiesTest, GrowDrawScalesByAgeOver32PlusAHalf) {
    const int s = Effect(3);
    UpdateEffect(s);
    const hgeQuad& q = headless::FrameQuads().back();
    // At age 1 this is 64 x 0.53125 = 34. With no rotation the top edge is level, so the
    // difference in x is the width.
    EXPECT_FLOAT_EQ(q.v[1].x - q.v[0].x, 64 * (1 / 32.0f + 0.5f));
}

TEST_F(EnemiesTest, KindSeventeenRingIsDrawnOnItsEnemy) {
    Effect(11);  // occupy slot 0 so the enemy slot is not 0
    // The dummy pushes the real enemy one slot on. It stands at 0, 0 like the ring itself, so a
    // ring drawn from the wrong slot or from its own position misses 210, 130.
    const int dummy = SpawnEnemy(6, 0, 0, 32, 32, 0, 0, 1, 1, 0, 0.7, 0, 3, 100, 255);
    const int e = SpawnEnemy(6, 0, 0, 32, 32, 210, 130, 1, 1, 0, 0.7, 0, 3, 100, 255);
    ASSERT_EQ(e, dummy + 1);
    const int ring = Effect(17, 205, 0, 0, 0, e);
    UpdateEffect(ring);
    const hgeQuad& q = headless::FrameQuads().back();
    EXPECT_FLOAT_EQ((q.v[0].x + q.v[2].x) / 2, 210);
    EXPECT_FLOAT_EQ((q.v[0].y + q.v[2].y) / 2, 130);
    EXPECT_EQ(q.blend, kNormal);
}

TEST_F(EnemiesTest, EffectOfNoKnownKindGivesItsSlotBack) {
    // The life table covers kinds 1 to 19, so 0 and 20 lie just outside it on either side.
    for (int kind : {0, 20, -3}) {
        SCOPED_TRACE(kind);
        const int s = Effect(kind);
        // The frame is not restarted inside the loop, so the check is on growth from here and not
        // on an empty frame.
        const size_t quads = headless::FrameQuads().size();
        UpdateEffect(s);
        EXPECT_EQ(EffectTable.free[s], 1);
        EXPECT_EQ(headless::FrameQuads().size(), quads);  // nothing drawn
        EXPECT_EQ(Effect(1), s);                          // the next spawn takes the slot again
        FreeSlot(EffectTable, s);
    }
}

TEST_F(EnemiesTest, ClearingEffectsFreesAndZeroesEverySlot) {
    Effect(9, 255, 50, 60);
    ClearEffectTable();
    EXPECT_EQ(EffectTable.free[0], 1);
    EXPECT_FLOAT_EQ(EffectTable.x[0], 0);
    EXPECT_EQ(EffectTable.kind[0], 0);
    // The slot's values are zeroed, but it must still have a sprite after the clear.
    EXPECT_NE(EffectTable.sprite[0], nullptr);
}

}  // namespace
}  // namespace kltest
