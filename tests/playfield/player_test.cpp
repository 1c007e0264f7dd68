// The ship: speeds, the diagonal, bounds, the hit window, death and fly-in.
#include "playfield_fixture.h"

namespace kltest {
namespace {

class PlayerTest : public PlayfieldTest {};

TEST_F(PlayerTest, MovesAtItsShipSpeedAndDividesTheDiagonalBy141) {
    const struct {
        int ship;
        bool slow;
        float speed;
    } cases[] = {{1, false, 3.5f}, {1, true, 1.5f}, {2, false, 4.5f}, {2, true, 2.0f}, {3, false, 4.0f}, {3, true, 1.75f}};
    for (const auto& c : cases) {
        for (bool diagonal : {false, true}) {
            ShipType = c.ship;
            PlayerX = 320;
            PlayerY = 300;
            ShotHold = c.slow ? 60 : 0;
            Hold(KEY_UP);
            Hold(KEY_LEFT, diagonal);
            PlayerFrame();
            Engine_ReleaseAllKeys();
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
    EXPECT_EQ(PlayerX, 190);
    EXPECT_EQ(PlayerY, 16);
}

TEST_F(PlayerTest, BankHoldsAtSixteenAndRelaxes) {
    Hold(KEY_RIGHT);
    for (int f = 0; f < 20; ++f) PlayerFrame();
    EXPECT_EQ(Bank, 16);
    Hold(KEY_RIGHT, false);
    PlayerFrame();
    EXPECT_EQ(Bank, 15);
}

TEST_F(PlayerTest, LeadInIgnoresEveryKey) {
    FrameCounter = -10;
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
    HitPending = 0;
    InvulnTimer = 5;
    ReportPlayerHit();
    EXPECT_EQ(HitPending, 0);
}

TEST_F(PlayerTest, DeathSetsBombsFromTheDeathCount) {
    const struct {
        int deathsBefore, bombs;
    } cases[] = {{0, 3}, {2, 5}, {3, 6}, {7, 6}};
    for (const auto& c : cases) {
        DeathCount = c.deathsBefore;
        Bombs = 0;
        Lives = 5;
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
    ResolveHit();
    EXPECT_EQ(Lives, 1);
}

TEST_F(PlayerTest, HitWindowBlocksMovementAndResolvesOnlyAtOne) {
    HitPending = 5;
    Hold(KEY_UP);
    PlayerFrame();
    EXPECT_EQ(PlayerY, 412);
    ResolveHit();
    EXPECT_EQ(HitPending, 5);
    EXPECT_EQ(Lives, 2);
}

TEST_F(PlayerTest, DeathStretchesElevenFramesThenFliesInFromBelow) {
    Lives = 2;
    HitPending = 1;
    ResolveHit();
    int frames = 0;
    while (DeathFlag && frames < 100) {
        PlayerFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(PlayerY, 498);  // the fly-in starts on the frame the stretch ends
    while (RespawnFlag && frames < 200) {
        PlayerFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 11 + 39);
    EXPECT_EQ(PlayerY, 420);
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
