// The ship: speeds, the diagonal, bounds, the hit window, death and fly-in.
#include <cmath>
#include <vector>

#include "playfield_fixture.h"

namespace kltest {
namespace {

// The tests rely on the fixture's defaults: ship type 1, two lives, frame 100 and a start height
// of 412. PlayerFrame drives movement, drawing and the fly-in, while ReportPlayerHit and
// ResolveHit are called directly to step through a hit.
class PlayerTest : public PlayfieldTest {};

TEST_F(PlayerTest, MovesAtItsShipSpeedAndDividesTheDiagonalBy141) {
    const struct {
        int ship;
        bool slow;
        float speed;
    } cases[] = {{1, false, 3.5f}, {1, true, 1.5f},  {2, false, 4.5f},
                 {2, true, 2.0f},  {3, false, 4.0f}, {3, true, 1.75f}};
    for (const auto& c : cases) {
        for (bool diagonal : {false, true}) {
            ShipType = c.ship;
            PlayerX = 320;
            PlayerY = 300;
            // A ShotHold of 60 selects the slow speed and 0 the fast one, so speed depends on how
            // long the shot key has been held.
            ShotHold = c.slow ? 60 : 0;
            Hold(KEY_UP);
            Hold(KEY_LEFT, diagonal);
            PlayerFrame();
            Engine_ReleaseAllKeys();
            // The divisor is the double 1.41, not the square root of two, and the quotient is
            // rounded to float once. The exact comparisons below need the same arithmetic: ship 1
            // moves 3.5 / 1.41 = 2.48 on each axis.
            const float step = diagonal ? static_cast<float>(c.speed / 1.41) : c.speed;
            EXPECT_EQ(PlayerY, 300 - step) << c.ship << c.slow << diagonal;
            EXPECT_EQ(PlayerX, diagonal ? 320 - step : 320) << c.ship << c.slow << diagonal;
        }
    }
}

TEST_F(PlayerTest, OppositeKeysCancelWithoutTheDiagonal) {
    ShipType = 2;
    PlayerX = 320;
    PlayerY = 300;
    Hold(KEY_UP);
    Hold(KEY_DOWN);
    Hold(KEY_RIGHT);
    PlayerFrame();
    EXPECT_FLOAT_EQ(PlayerY, 300);
    // The vertical pair cancels in y but still counts as a vertical key, so the x step is divided:
    // 4.5 / 1.41 = 3.19.
    EXPECT_EQ(PlayerX, 320 + static_cast<float>(4.5f / 1.41));
    Hold(KEY_RIGHT, false);
    PlayerFrame();
    EXPECT_FLOAT_EQ(PlayerY, 300);
}

TEST_F(PlayerTest, StaysInsideTheField) {
    PlayerX = 191;
    PlayerY = 17;
    Hold(KEY_UP);
    Hold(KEY_LEFT);
    PlayerFrame();
    // The diagonal step of 2.48 would reach 188.52 and 14.52; both are clamped to the field's
    // edges.
    EXPECT_EQ(PlayerX, 190);
    EXPECT_EQ(PlayerY, 16);
}

TEST_F(PlayerTest, BankHoldsAtSixteenAndRelaxes) {
    Hold(KEY_RIGHT);
    // Twenty frames run past the limit, so a bank that kept growing would show.
    for (int f = 0; f < 20; ++f) PlayerFrame();
    EXPECT_EQ(Bank, 16);
    Hold(KEY_RIGHT, false);
    PlayerFrame();
    EXPECT_EQ(Bank, 15);
}

TEST_F(PlayerTest, LeadInIgnoresEveryKey) {
    FrameCounter = -10;
    // Bombs are in stock, so the negative frame counter alone must be what stops the key.
    Bombs = 2;
    Hold(KEY_UP);
    Hold(KEY_BOMB);
    PlayerFrame();
    EXPECT_EQ(PlayerY, 412);
    EXPECT_EQ(Bombs, 2);
    EXPECT_EQ(BombActive, 0);
}

TEST_F(PlayerTest, HitIsReportedOnlyWhenVulnerableAndNothingPending) {
    ReportPlayerHit();
    EXPECT_EQ(HitPending, 11);
    EXPECT_EQ(InvulnTimer, 31);
    EXPECT_EQ(SoundRequest[13], 1);
    // With HitPending cleared, the non-zero timer alone turns the second report away.
    HitPending = 0;
    InvulnTimer = 5;
    ReportPlayerHit();
    EXPECT_EQ(HitPending, 0);
}

TEST_F(PlayerTest, DeathSetsBombsFromTheDeathCount) {
    // The new stock is the earlier deaths plus 3, capped at 6: 2 gives 5, while 3 and 7 both give
    // 6.
    const struct { int deathsBefore, bombs; } cases[] = {{0, 3}, {2, 5}, {3, 6}, {7, 6}};
    for (const auto& c : cases) {
        DeathCount = c.deathsBefore;
        Bombs = 0;
        Lives = 5;
        // ResolveHit acts when HitPending is exactly 1, so each case has to set it again.
        HitPending = 1;
        ResolveHit();
        EXPECT_EQ(Bombs, c.bombs) << c.deathsBefore;
        EXPECT_EQ(DeathFlag, 1);
        EXPECT_EQ(InvulnTimer, 999);
    }
}

TEST_F(PlayerTest, AutomaticBombSpendsABombInsteadOfALife) {
    AutoBombSetting = 1;
    Bombs = 1;
    HitPending = 1;
    ResolveHit();
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(Bombs, 0);
    EXPECT_EQ(BombActive, 1);
    EXPECT_EQ(InvulnTimer, 70);
    ASSERT_EQ(ShotsInUse(), 1);
    EXPECT_EQ(ShotTable.kind[0], SHOT_AUTOBOMB);
    // with no Bomb left the next hit kills
    BombActive = 0;
    HitPending = 1;
    // InvulnTimer is still 70 here, yet the hit kills: invulnerability is tested when a hit is
    // reported, not when it is resolved.
    ResolveHit();
    EXPECT_EQ(Lives, 1);
}

TEST_F(PlayerTest, HitWindowBlocksMovementAndResolvesOnlyAtOne) {
    HitPending = 5;
    Hold(KEY_UP);
    PlayerFrame();
    EXPECT_EQ(PlayerY, 412);
    ResolveHit();
    // Neither PlayerFrame nor ResolveHit counts the window down, so it stays at 5 after both.
    EXPECT_EQ(HitPending, 5);
    EXPECT_EQ(Lives, 2);
}

TEST_F(PlayerTest, DeathStretchesElevenFramesThenFliesInFromBelow) {
    Lives = 2;
    HitPending = 1;
    ResolveHit();
    int frames = 0;
    // The frame cap turns an animation that never ends into a failed count instead of a hang.
    while (DeathFlag && frames < 100) {
        PlayerFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(InvulnTimer, 302);
    EXPECT_EQ(DeathStretch, 1.0f);
    EXPECT_EQ(PlayerX, 320);
    EXPECT_EQ(PlayerY, 498);  // the fly-in starts on the frame the stretch ends
    while (RespawnFlag && frames < 200) {
        PlayerFrame();
        ++frames;
    }
    // The count runs on from the stretch. The ship climbs 2 pixels a frame, so 498 to 420 takes 78
    // / 2 = 39 frames.
    EXPECT_EQ(frames, 11 + 39);
    EXPECT_EQ(PlayerY, 420);
}

// Source y picks the row: 0 level, 48 banking left, 96 banking right. Level flight steps a
// 32-pixel cell every 4 frames over a 32-frame cycle, so frame 45 acts as 13 and gives 3 x 32 =
// 96. A partial bank uses its size over 4, so 5 gives cell 1. At 16 either way, cells 4 to 7
// change every 8 frames: frame 20 gives 4 + 2, x 192. Division truncates toward zero, so frame -5
// gives cell -1.
TEST_F(PlayerTest, ShipFrameFollowsBankAndClock) {
    const struct {
        int bank, frame;
        float srcX, srcY;
    } cases[] = {{0, 0, 0, 0},     {0, 13, 96, 0},     {0, 31, 224, 0},   {0, 45, 96, 0}, {5, 0, 32, 96},
                 {15, 0, 96, 96},  {16, 9, 160, 96},   {16, 31, 224, 96}, {-3, 0, 0, 48}, {-8, 0, 64, 48},
                 {-15, 0, 96, 48}, {-16, 20, 192, 48}, {0, -5, -32, 0}};
    HitPending = 5;  // no movement, so the held key only keeps the bank from relaxing
    for (const auto& c : cases) {
        Engine_ReleaseAllKeys();
        if (c.bank > 0) Hold(KEY_RIGHT);
        if (c.bank < 0) Hold(KEY_LEFT);
        Bank = c.bank;
        FrameCounter = c.frame;
        PlayerFrame();
        ASSERT_EQ(Bank, c.bank);
        float x, y, w, h;
        PlayerSprite->GetTextureRect(&x, &y, &w, &h);
        EXPECT_EQ(x, c.srcX) << c.bank << " " << c.frame;
        EXPECT_EQ(y, c.srcY) << c.bank << " " << c.frame;
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 48);
    }
}

TEST_F(PlayerTest, ShipDarkensWithTheInvulnerabilityClock) {
    const struct {
        int timerBefore;
        uint32_t rg;
    } cases[] = {{0, 255}, {1, 255}, {4, 255 - 96}, {9, 255}, {1000, 255 - 224}};
    for (const auto& c : cases) {
        InvulnTimer = c.timerBefore;
        PlayerFrame();
        EXPECT_EQ(PlayerSprite->GetColor(), 0xFF0000FFu | c.rg << 16 | c.rg << 8) << c.timerBefore;
    }
}

TEST_F(PlayerTest, ShipOptionsAndMarkerAreDrawnAroundTheShip) {
    HitPending = 5;  // options keep their place
    PlayerX = 300;
    PlayerY = 400;
    OptionSpread = 20;
    OptionLift = 8;
    DeathStretch = 1.25f;
    FrameCounter = 70;
    PlayerFrame();
    const std::vector<hgeQuad>& quads = headless::FrameQuads();
    // SetUp opened the scene and PlayerFrame is the only thing drawn in it, so the quads come in
    // draw order: ship, two options, marker.
    ASSERT_EQ(quads.size(), 4u);
    // The mean of the corners is the drawn position, because every hot spot is the middle of its
    // sprite.
    auto centre = [](const hgeQuad& q, int axis) {
        float s = 0;
        for (const hgeVertex& v : q.v) s += axis ? v.y : v.x;
        return s / 4;
    };
    auto rotation = [](const hgeQuad& q) {
        return std::remainder(std::atan2(q.v[1].y - q.v[0].y, q.v[1].x - q.v[0].x), 2 * M_PI);
    };
    // The expected angles can pass a full turn: 79 x 6 / 57.3 is 8.27 radians and wraps to 1.99.
    // Both sides are reduced to the same range before they are compared.
    auto wrap = [](double a) { return std::remainder(a, 2 * M_PI); };
    const struct {
        float x, y, w, h;
        double rot;
    } expected[] = {
        {300, 400, 32, 60, 0},                     // ship, stretched
        {320, 388, 16, 16, wrap(10 * 6 / 57.3)},   // right option
        {280, 388, 16, 16, wrap(79 * 6 / 57.3)},   // left option
        {300, 400, 12, 12, wrap(-70 * 3 / 57.3)},  // hit-box marker at scale 1.5
    };
    for (int i = 0; i < 4; ++i) {
        const hgeQuad& q = quads[i];
        EXPECT_NEAR(centre(q, 0), expected[i].x, 1e-3) << i;
        EXPECT_NEAR(centre(q, 1), expected[i].y, 1e-3) << i;
        // The quads are rotated, so width and height are measured along their edges rather than as
        // differences in x and y.
        EXPECT_NEAR(std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y), expected[i].w, 1e-3) << i;
        EXPECT_NEAR(std::hypot(q.v[3].x - q.v[0].x, q.v[3].y - q.v[0].y), expected[i].h, 1e-3) << i;
        EXPECT_NEAR(rotation(q), expected[i].rot, 1e-4) << i;
    }
}

TEST_F(PlayerTest, NoGameOverWhileFlyingIn) {
    Lives = -1;
    // This flag is what holds the menu back: the next test has the same negative life count
    // without it, and the menu opens.
    RespawnFlag = 1;
    PlayerY = 500;
    PlayerFrame();
    EXPECT_EQ(PauseState, 0);
}

TEST_F(PlayerTest, GameOverOpensTheContinueMenu) {
    Lives = -1;
    PlayerFrame();
    EXPECT_EQ(PauseState, 1);
    EXPECT_EQ(InputFlags[1], 1);
    EXPECT_EQ(InputFlags[2], 1);
}

}  // namespace
}  // namespace kltest
