// Stage 1: the corridor scene, the opening waves, the mid-boss and the boss.
#include <cmath>

#include "core/practice.h"
#include "support/stages_fixture.h"

namespace kltest {
namespace {

using Stage1Test = StageTest;

TEST_F(Stage1Test, SceneIsBuiltOnceOnFrameMinus62) {
    Run(1, -63, -63);
    EXPECT_EQ(LayerCount, 0);
    Run(1, -62, -62);
    EXPECT_EQ(LayerCount, 40);
    EXPECT_FLOAT_EQ(CameraFocal, 1000);
    EXPECT_FLOAT_EQ(CameraPose.z, 256);
    EXPECT_NEAR(CameraPose.pitch, 1.5706806f, 1e-6);
    EXPECT_EQ(HyperGauge, 1000);
    Run(1, -61, 0);
    EXPECT_EQ(LayerCount, 40);
    // Ring k = 3: wall, floor, right wall, left wall, 512 deep.
    int onFloor = 0;
    for (int i = 0; i < 40; ++i) {
        const BackgroundLayer& l = BackgroundLayers[i];
        EXPECT_EQ(l.kind, 1);
        EXPECT_EQ(l.srcW, 512);
        if (l.y == 256) onFloor += 1;
    }
    EXPECT_EQ(onFloor, 10);
}

TEST_F(Stage1Test, OpeningDartWavesFollowTheGenerator) {
    const auto all = Run(1, -63, 300);
    const auto darts = FramesOfType(all, 1, 0, 300);
    // 0..100 every 7: 0, 7, ..., 98 (15); 140..270 every 7: 140, ..., 266 (19).
    ASSERT_EQ(darts.size(), 34u);
    EXPECT_EQ(darts.front(), 0);
    EXPECT_EQ(darts[14], 98);
    EXPECT_EQ(darts[15], 140);
    EXPECT_EQ(darts.back(), 266);
    CRand r{SEED};
    int i = 0;
    for (const Spawned& s : all) {
        if (s.type != 1) continue;
        const int speed = 4 + (r.Next() % 40) / 10;
        const int x = (s.frame <= 100 ? 176 : 320) + r.Next() % 144;
        EXPECT_FLOAT_EQ(s.speed, static_cast<float>(speed)) << "dart " << i;
        EXPECT_FLOAT_EQ(s.x, static_cast<float>(x)) << "dart " << i;
        EXPECT_FLOAT_EQ(s.y, 0);
        EXPECT_FLOAT_EQ(s.heading, 180);
        i += 1;
    }
}

struct Expected {
    int frame, type;
    float x, y, heading, hp;
    int alpha;
};

TEST_F(Stage1Test, FixedSpawnsOfTheFirstHalf) {
    const Expected table[] = {
        {360, 3, 224, 0, 180, 50, 255},     {590, 3, 416, 0, 180, 50, 254},  {820, 5, 224, 0, 180, 10, 255},
        {870, 5, 264, 0, 180, 10, 255},     {920, 5, 304, 0, 180, 10, 255},  {970, 5, 344, 0, 180, 10, 255},
        {1020, 5, 384, 0, 180, 10, 255},    {1070, 5, 424, 0, 180, 10, 255}, {1150, 2, 182, 128, 90, 0.5, 255},
        {1150, 2, 448, 128, 270, 0.5, 255}, {1300, 3, 416, 0, 180, 50, 254}, {1530, 3, 224, 0, 180, 50, 255},
        {1760, 5, 352, 0, 180, 15, 255},    {2010, 5, 416, 0, 180, 15, 255},
    };
    const auto all = Run(1, -63, 2100);
    for (const Expected& e : table) {
        bool found = false;
        for (const Spawned& s : OnFrame(all, e.frame)) {
            if (s.type == e.type && s.x == e.x && s.y == e.y && s.heading == e.heading && s.hp == e.hp &&
                s.alpha == e.alpha)
                found = true;
        }
        EXPECT_TRUE(found) << "frame " << e.frame << " type " << e.type << " x " << e.x;
    }
    EXPECT_EQ(FramesOfType(all, 2, 1150, 1230).size(), 18u);  // nine Crosser pairs
}

TEST_F(Stage1Test, MidBossArrivesAt2400AndHoldsTheGatedRows) {
    auto all = Run(1, -63, 2400);
    const auto mid = OnFrame(all, 2400);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_EQ(mid[0].type, 7);
    EXPECT_FLOAT_EQ(mid[0].x, 320);
    EXPECT_FLOAT_EQ(mid[0].y, 556);
    EXPECT_FLOAT_EQ(mid[0].hp, 800);
    EXPECT_EQ(BossSlot, mid[0].slot);
    EXPECT_EQ(BossActive, 1);
    // The alarm: 22 streaks and the fog.
    EXPECT_GE(EffectsInUse(), 23);
    // With the mid-boss alive the gated Crosser pairs of 2500.. and the
    // Drifters of 3800.. are lost; the ungated Darts of 4400.. still come.
    all = Run(1, 2401, 4700);
    EXPECT_TRUE(FramesOfType(all, 2, 2500, 3700).empty());
    EXPECT_TRUE(FramesOfType(all, 5, 3800, 4240).empty());
    EXPECT_EQ(FramesOfType(all, 1, 4400, 4600).size(), 41u);
    EXPECT_EQ(FramesOfType(all, 2, 2401, 2350 + 1).size(), 0u);
}

TEST_F(Stage1Test, WithoutTheMidBossTheSecondHalfAndTheBossCome) {
    Run(1, -63, 2400);
    BossActive = 0;  // mid-boss destroyed at once
    const auto all = Run(1, 2401, 4960);
    EXPECT_EQ(FramesOfType(all, 2, 2500, 3700).size(), 2u * 121u);
    EXPECT_EQ(FramesOfType(all, 5, 3800, 4160).size(), 15u);
    EXPECT_EQ(FramesOfType(all, 3, 4240, 4240).size(), 2u);
    const auto boss = OnFrame(all, 4960);
    ASSERT_EQ(boss.size(), 3u);
    EXPECT_EQ(boss[0].type, 9);
    EXPECT_FLOAT_EQ(boss[0].x, 280);
    EXPECT_FLOAT_EQ(boss[0].y, 120);
    EXPECT_FLOAT_EQ(boss[0].hp, 1000);
    EXPECT_EQ(BossSlot, boss[0].slot);
    EXPECT_EQ(boss[1].type, 10);
    EXPECT_FLOAT_EQ(boss[1].hp, 300);
    EXPECT_EQ(boss[1].alpha, 255);
    EXPECT_EQ(boss[2].alpha, 254);
    EXPECT_EQ(BossActive, 1);
}

TEST_F(Stage1Test, EscortsAreWeakerOnTheSecondLevel) {
    Difficulty = 2;
    Run(1, -63, 2400);
    BossActive = 0;
    const auto boss = OnFrame(Run(1, 2401, 4960), 4960);
    ASSERT_EQ(boss.size(), 3u);
    EXPECT_FLOAT_EQ(boss[1].hp, 200);
    EXPECT_FLOAT_EQ(boss[2].hp, 200);
}

TEST_F(Stage1Test, CameraFollowsThePlayerThenTurnsBackAndTilts) {
    Run(1, -63, 100);
    EXPECT_FLOAT_EQ(CameraPose.yaw, 0);
    PlayerX = 390;
    Run(1, 101, 101);
    EXPECT_FLOAT_EQ(CameraPose.yaw, 0.1f);
    Run(1, 102, 2300);
    // 2101..2200 follow then step back; 2201..2300 step toward 0 and then
    // rock about it one step either side.
    EXPECT_LE(std::fabs(CameraPose.yaw), 0.0014285714f);
    Run(1, 2301, 2400);
    EXPECT_NEAR(CameraPose.pitch, 1.5706806f - 0.8f, 1e-4);
}

// Practice begun at the boss: on frame 3, after the music, the stage moves to
// a second before the 4800 warning with the corridor as it stands there
// (faded in, tilted by both pitch steps) and nothing of the skipped rows.
TEST_F(Stage1Test, PracticeAtTheBossSkipsToBeforeTheWarning) {
    PracticeAtBoss = true;
    for (const int practiceStage : {0, 1}) {  // a full game never skips
        PracticeStage = practiceStage;
        ClearLayerTable();
        Run(1, -63, 2);
        FrameCounter = 3;
        RunStageScript(1);
        EXPECT_EQ(FrameCounter, practiceStage ? 4740 : 3);
    }
    EXPECT_NEAR(CameraPose.pitch, 1.5706806f - 0.8f - 0.625f, 1e-3);
    ASSERT_EQ(LayerCount, 40);
    for (int i = 0; i < LayerCount; ++i) EXPECT_FLOAT_EQ(BackgroundLayers[i].alpha, 255) << "layer " << i;
    const auto after = Run(1, 4741, 4800);
    EXPECT_TRUE(FramesOfType(after, 2, 4741, 4800).empty());  // the crossers of 2500..3700 stayed away
    PracticeAtBoss = false;
    PracticeStage = 0;
}

}  // namespace
}  // namespace kltest
