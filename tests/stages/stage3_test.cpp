// Stage 3: warships with riders, the girder strip, the flagship, the bosses.
#include "support/stages_fixture.h"

namespace kltest {
namespace {

using Stage3Test = StageTest;

// Runs the stage 3 script over chosen frame ranges and checks which enemies each frame spawned,
// along with the layers, boss flag, hit gauge and music volume left behind. Run returns the spawns
// it saw, and OnFrame and FramesOfType pick them out by frame or type. State carries over between
// Run calls within a test, so a later range starts from what the earlier one left.
TEST_F(Stage3Test, OpeningFansAndDartsFollowTheFrame) {
    const auto all = Run(3, -63, 300);
    const auto fans = FramesOfType(all, 30, 50, 120);
    ASSERT_EQ(fans.size(), 6u);  // 60, 72, ..., 120
    EXPECT_EQ(fans.front(), 60);
    // Both checked points fit x = 2 x frame + 80: 200 at frame 60 and 320 at frame 120.
    EXPECT_FLOAT_EQ(OnFrame(all, 60)[0].x, 200);
    EXPECT_FLOAT_EQ(OnFrame(all, 120)[0].x, 320);
    EXPECT_FLOAT_EQ(OnFrame(all, 60)[0].speed, 3);
    const auto d150 = OnFrame(all, 150);
    ASSERT_EQ(d150.size(), 1u);
    EXPECT_EQ(d150[0].type, 14);
    EXPECT_FLOAT_EQ(d150[0].x, 170);  // 3 x 150 - 280
    // Warship at 300 with two Cannons and a Pod riding on it.
    const auto w = OnFrame(all, 300);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].type, 27);
    EXPECT_EQ(w[0].alpha, 254);
    EXPECT_FLOAT_EQ(w[0].variant, 3);
    const int types[] = {28, 28, 29};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(w[i].type, types[i - 1]);
        // A rider's variant holds the slot of the ship it rides, stored as a float.
        EXPECT_FLOAT_EQ(w[i].variant, static_cast<float>(w[0].slot));
    }
    EXPECT_FLOAT_EQ(w[2].x, -60);
}

TEST_F(Stage3Test, GirderStripFromTheFlashAndGoneAtSevenThousand) {
    Run(3, -63, 1299);
    EXPECT_EQ(LayerCount, 0);
    const int before = EffectsInUse();
    Run(3, 1300, 1300);
    EXPECT_EQ(LayerCount, 10);
    EXPECT_EQ(BackgroundLayers[0].kind, 2);
    EXPECT_GE(EffectsInUse(), before + 1);
    Run(3, 1301, 3849);
    Run(3, 3850, 3850);
    EXPECT_EQ(BossActive, 1);
    // Cleared by hand in place of a defeat; while it is set, gated rows of the script do not act.
    BossActive = 0;
    Run(3, 3851, 7000);
    EXPECT_EQ(LayerCount, 0);
}

TEST_F(Stage3Test, FlagshipCarriesTwentySixTurretsAndTenFlankGuns) {
    Run(3, 6990, 7000);
    const auto f = OnFrame(Run(3, 7001, 7001), 7001);
    // The ship, 13 rows of two turrets (k = -6 to 6), then the flank guns. Row k starts at index 1
    // + 2 x (k + 6), so k = -5 is at 3, k = 0 at 13, and the guns begin at 27.
    ASSERT_EQ(f.size(), 1u + 26u + 10u);
    EXPECT_EQ(f[0].type, 27);
    EXPECT_FLOAT_EQ(f[0].variant, 128);
    // k = -6: even, Pod left then Cannon right; k = 0 likewise at y 0.
    EXPECT_EQ(f[1].type, 29);
    EXPECT_FLOAT_EQ(f[1].x, -112);
    EXPECT_FLOAT_EQ(f[1].y, -420);
    EXPECT_EQ(f[2].type, 28);
    EXPECT_EQ(f[3].type, 28);  // k = -5: odd, Cannon left
    EXPECT_FLOAT_EQ(f[3].x, -112);
    EXPECT_EQ(f[13].type, 29);
    EXPECT_FLOAT_EQ(f[13].y, 0);
    EXPECT_FLOAT_EQ(f[13].x, -112);
    EXPECT_EQ(f[27].type, 34);
    EXPECT_FLOAT_EQ(f[27].x, -240);
    EXPECT_FLOAT_EQ(f[27].y, -310);
    EXPECT_FLOAT_EQ(f[27].heading, 270);
    for (size_t i = 1; i < f.size(); ++i) EXPECT_FLOAT_EQ(f[i].variant, f[0].slot);
}

TEST_F(Stage3Test, BossRidesTheLastWarshipAndTheFadeRunsDuringTheFight) {
    const auto all = Run(3, 10440, 10700);
    const auto a = OnFrame(all, 10700);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].type, 27);
    EXPECT_FLOAT_EQ(a[0].speed, 2.25f);
    EXPECT_EQ(a[1].type, 35);
    EXPECT_EQ(BossSlot, a[1].slot);
    EXPECT_FLOAT_EQ(a[1].variant, static_cast<float>(a[0].slot));
    EXPECT_EQ(BossActive, 1);
    // Hold and fade lie after the gated block: they keep running in the boss phase.
    BossActive = 1;
    HitGauge = 10;
    Run(3, 10500, 10500);
    // A frame without a hold would drain the gauge by 1, to 9.
    EXPECT_FLOAT_EQ(HitGauge, 10);
}

TEST_F(Stage3Test, LateFanPairsStartOnTheFirstMultipleOfThirty) {
    const auto all = Run(3, 10090, 10120);
    // 10110 = 337 x 30; the multiple before it, 10080, lies ahead of the range.
    const auto f = OnFrame(all, 10110);
    ASSERT_GE(f.size(), 2u);
    EXPECT_EQ(f[0].type, 30);
    EXPECT_FLOAT_EQ(f[0].x, 330);
    EXPECT_FLOAT_EQ(f[1].x, 130);
    EXPECT_TRUE(OnFrame(all, 10100).empty());  // a multiple of neither 30 nor 6
}

TEST_F(Stage3Test, StageMusicPlaysAtSixtyPercent) {
    BgmVolume = 75;
    Run(3, 2, 2);
    // 75 x 60 / 100 = 45.
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), 45);
}

}  // namespace
}  // namespace kltest
