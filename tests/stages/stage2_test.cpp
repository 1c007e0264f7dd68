// Stage 2: the scrolling picture, ground enemies pinned to it, the mid-boss
// tank at 2300 and the boss at 6500.
#include "support/stages_fixture.h"

namespace kltest {
namespace {

using Stage2Test = StageTest;

TEST_F(Stage2Test, SceneResetsTheBackdropAndAddsNoLayers) {
    BackdropScroll = 999;
    BackdropOffsetX = 7;
    Run(2, -63, -62);
    EXPECT_EQ(LayerCount, 0);
    EXPECT_FLOAT_EQ(BackdropOffsetX, 0);
    EXPECT_FLOAT_EQ(BackdropScroll, 5);  // reset, then the first +5 of the schedule
    EXPECT_NEAR(CameraPose.pitch, 1.5706806f, 1e-6);
}

TEST_F(Stage2Test, ScrollScheduleAddsItsStepsWindowByWindow) {
    Run(2, -63, 109);
    EXPECT_FLOAT_EQ(BackdropScroll, 5 + 171 * 5.0f);  // -62..109
    Run(2, 110, 139);
    EXPECT_NEAR(BackdropScroll, 860 + 20 * 3 + 10 * 1.2f, 1e-3);
    Run(2, 140, 2399);
    EXPECT_NEAR(BackdropScroll, 932 + 2260 * 0.6f + 200 * 1.5f, 0.05);
}

TEST_F(Stage2Test, BossLoopKeepsScrollingThroughTheStageClear) {
    BackdropScroll = 300;
    Run(2, 99900, 99919);  // 20 steps of -4 from 300: below 222 wraps by +404
    EXPECT_FLOAT_EQ(BackdropScroll, 300 - 80 + 404);
}

TEST_F(Stage2Test, OpeningWaves) {
    const auto all = Run(2, -63, 460);
    // Darts of 100..200 every 6: 102 .. 198 (17), x = 176 + rand() % 144.
    const auto darts = FramesOfType(all, 14, 100, 200);
    ASSERT_EQ(darts.size(), 17u);
    EXPECT_EQ(darts.front(), 102);
    EXPECT_EQ(darts.back(), 198);
    CRand r{SEED};
    for (const Spawned& s : all)
        if (s.type == 14 && s.frame <= 200) {
            EXPECT_FLOAT_EQ(s.x, static_cast<float>(176 + r.Next() % 144));
        }
    // Walkers from 150 every 50, spawned off the field at x 500 with their ground place.
    const auto w150 = OnFrame(all, 150);
    ASSERT_EQ(w150.size(), 2u);  // the Walker, then the Dart of 100..200
    EXPECT_EQ(w150[0].type, 12);
    EXPECT_FLOAT_EQ(w150[0].x, 500);
    EXPECT_FLOAT_EQ(w150[0].heading, 270);
    EXPECT_FLOAT_EQ(w150[0].groundX, 224);
    EXPECT_FLOAT_EQ(w150[0].groundY, 950);
    const auto pod = OnFrame(all, 380);
    ASSERT_EQ(pod.size(), 1u);
    EXPECT_EQ(pod[0].type, 15);
    EXPECT_FLOAT_EQ(pod[0].x, 240);
    EXPECT_FLOAT_EQ(pod[0].hp, 30);
    const auto gun = OnFrame(all, 450);
    ASSERT_EQ(gun.size(), 3u);  // two Walkers (250.., 300..) and the Gun
    EXPECT_EQ(gun[2].type, 18);
    EXPECT_FLOAT_EQ(gun[2].heading, 240);
    EXPECT_FLOAT_EQ(gun[2].variant, -1);
}

TEST_F(Stage2Test, MidBossAndBossArrival) {
    auto all = Run(2, -63, 2300);
    const auto mid = OnFrame(all, 2300);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_EQ(mid[0].type, 19);
    EXPECT_FLOAT_EQ(mid[0].hp, 1000);
    EXPECT_FLOAT_EQ(mid[0].groundX, 112);
    EXPECT_FLOAT_EQ(mid[0].groundY, 2500);
    EXPECT_EQ(BossSlot, mid[0].slot);
    EXPECT_EQ(BossActive, 1);
    EXPECT_EQ(EffectsInUse(), 23);
    BossActive = 0;
    for (float& w : BossWork) w = 5;
    all = Run(2, 2301, 6500);
    // 5100: the last Walker of 4800..5100, the first of 5100..5600, the Cruiser.
    const auto f5100 = OnFrame(all, 5100);
    ASSERT_EQ(f5100.size(), 3u);  // in table order
    EXPECT_EQ(f5100[0].type, 22);
    EXPECT_FLOAT_EQ(f5100[0].x, 240);
    EXPECT_FLOAT_EQ(f5100[1].groundY, 4420);
    EXPECT_FLOAT_EQ(f5100[2].groundY, 4770);
    const auto boss = OnFrame(all, 6500);
    ASSERT_EQ(boss.size(), 1u);
    EXPECT_EQ(boss[0].type, 24);
    EXPECT_FLOAT_EQ(boss[0].hp, 3000);
    EXPECT_FLOAT_EQ(boss[0].heading, 80);
    EXPECT_EQ(BossSlot, boss[0].slot);
    for (float w : BossWork) EXPECT_FLOAT_EQ(w, 0);
}

TEST_F(Stage2Test, BackdropPiecesAtTheJoin) {
    StageNumber = 2;
    const struct {
        float scroll;
        int quads;
    } cases[] = {{2630, 1}, {2631, 2}, {3000, 2}, {3001, 1}, {5630, 1}, {5631, 0}};
    for (const auto& c : cases) {
        EngineInterface->Gfx_EndScene();
        EngineInterface->Gfx_BeginScene();
        BackdropScroll = c.scroll - 0.6f;  // the schedule adds 0.6 after the draw on frame 1000
        FrameCounter = 1000;
        BackdropScroll = c.scroll;
        RunStageScript(2);
        EXPECT_EQ(static_cast<int>(headless::FrameQuads().size()), c.quads) << c.scroll;
    }
}

}  // namespace
}  // namespace kltest
