// Stage 4: Darter pairs, carriers with escorts, the hexagonal tunnel.
#include "support/stages_fixture.h"

namespace kltest {
namespace {

using Stage4Test = StageTest;

// Plays parts of the stage 4 script and checks its camera, its spawns frame by frame, the tunnel
// layers and the two boss arrivals. Spawns on one frame are compared by index, so these tests also
// fix the order in which the script's rows act. Escorts are tied to their carrier through the
// variant, which holds the carrier's slot.
TEST_F(Stage4Test, SceneSetsTheCameraOnly) {
    Run(4, -63, -62);
    EXPECT_EQ(LayerCount, 0);
    EXPECT_FLOAT_EQ(CameraPose.z, -5024);
    EXPECT_NEAR(CameraPose.yaw, -0.6980803f, 1e-6);
}

TEST_F(Stage4Test, DarterPairsAndBorderFrames) {
    const auto all = Run(4, -63, 1500);
    const auto a56 = OnFrame(all, 56);
    ASSERT_EQ(a56.size(), 2u);
    EXPECT_EQ(a56[0].type, 40);
    EXPECT_FLOAT_EQ(a56[0].x, 170);
    EXPECT_FLOAT_EQ(a56[0].y, 160);
    EXPECT_FLOAT_EQ(a56[0].heading, 70);
    EXPECT_EQ(a56[1].alpha, 254);
    EXPECT_FLOAT_EQ(EnemyTable.vScale[a56[0].slot], -1);
    // 400..500: only the second of pair A.
    const auto a400 = OnFrame(all, 400);
    ASSERT_EQ(a400.size(), 1u);
    EXPECT_FLOAT_EQ(a400[0].x, 470);
    // 1400 lies on two windows: pair B then pair A.
    const auto b = OnFrame(all, 1400);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_FLOAT_EQ(b[0].x, 240);
    EXPECT_FLOAT_EQ(b[2].x, 170);
    EXPECT_TRUE(OnFrame(all, 1300).empty());  // not a multiple of 8
}

TEST_F(Stage4Test, CarrierRowsTieTheirEscorts) {
    const auto f = OnFrame(Run(4, 1890, 1900), 1900);
    // Carrier at 0, its nine escorts at 1 to 9, second carrier at 10, its six escorts at 11 to 16,
    // and the type 41 enemy at 17.
    ASSERT_EQ(f.size(), 1u + 9u + 1u + 6u + 1u);
    EXPECT_EQ(f[0].type, 27);
    EXPECT_FLOAT_EQ(f[0].variant, 9);
    EXPECT_FLOAT_EQ(f[9].x, -560);  // j = 8
    EXPECT_FLOAT_EQ(f[9].variant, f[0].slot);
    EXPECT_EQ(f[10].alpha, 252);
    EXPECT_FLOAT_EQ(f[16].variant, f[10].slot);
    EXPECT_EQ(f[17].type, 41);
    EXPECT_FLOAT_EQ(f[17].hp, 100);
}

TEST_F(Stage4Test, TwinRowsGiveTheLastThreeEscortsToTheSecondCarrier) {
    const auto f = OnFrame(Run(4, 7850, 7850), 7850);
    // The second carrier sits at index 7, so the escorts at 8 to 10 must name its slot and not
    // that of index 0.
    ASSERT_EQ(f.size(), 1u + 6u + 1u + 3u);
    EXPECT_FLOAT_EQ(f[7].variant, 3);
    for (int i = 8; i < 11; ++i) EXPECT_FLOAT_EQ(f[i].variant, f[7].slot);
    EXPECT_FLOAT_EQ(f[10].x, 12);
}

TEST_F(Stage4Test, TunnelOfSixtyPanelsAndTheMidBoss) {
    Run(4, -63, 3399);
    Run(4, 3400, 3400);
    ASSERT_EQ(LayerCount, 60);
    EXPECT_EQ(BackgroundLayers[5].kind, 3);
    auto all = Run(4, 3401, 3600);
    // Frames 3400 to 3600 make 201 steps. 200 of them bring the yaw from its start to zero, so it
    // ends one step past zero; the tolerance absorbs the summed rounding.
    EXPECT_NEAR(CameraPose.yaw, -0.6980803f + 201 * 0.0034904014f, 1e-3);
    const auto mid = OnFrame(all, 3600);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_EQ(mid[0].type, 43);
    EXPECT_FLOAT_EQ(mid[0].y, 580);
    EXPECT_EQ(BossSlot, mid[0].slot);
    // During the fight the ungated pairs still come, the gated rows do not.
    all = Run(4, 3601, 7609);
    // Three windows of 100 frames hold 13 multiples of 8 each: 3904 to 4000, 4000 to 4096 and 4104
    // to 4200. Frame 4000 counts in two of them, giving 39 pairs.
    EXPECT_EQ(FramesOfType(all, 40, 3900, 4200).size(), 2u * (13u + 13u + 13u));
    EXPECT_EQ(FramesOfType(all, 27, 3601, 7609).size(), 0u);
}

TEST_F(Stage4Test, BossWithNoPictureHeightAt9700) {
    const auto f = OnFrame(Run(4, 9690, 9700), 9700);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].type, 45);
    EXPECT_FLOAT_EQ(f[0].hp, 5000);
    // Read from the live table through the recorded slot; the run stops on the spawn frame, before
    // later frames could change the entry.
    EXPECT_FLOAT_EQ(EnemyTable.srcH[f[0].slot], 0);
    EXPECT_EQ(BossSlot, f[0].slot);
}

}  // namespace
}  // namespace kltest
