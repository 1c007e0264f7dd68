// Game and stage lifecycle: what NewGame and StageStart reset, and when.
#include <gtest/gtest.h>

#include "core/input.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/slot_table.h"
#include "enemies/bullets.h"
#include "playfield/bomb_hyper.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "shell/game_state.h"
#include "shell/lifecycle.h"
#include "support/fake_engine.h"

namespace {

// The fake engine is given the two background pictures so that loading them can succeed.
// EngineInterface is set after the reset, never before it, so the reset cannot undo the
// assignment.
class Lifecycle : public ::testing::Test {
protected:
    FakeEngine engine;
    void SetUp() override {
        ResetAllGameState();
        EngineInterface = &engine;
        engine.textureFiles["Graphics/backam2.jpg"] = {64, 64};
        engine.textureFiles["Graphics/backam1.jpg"] = {64, 64};
    }
    void TearDown() override {
        ResetAllGameState();
        EngineInterface = &engine;
    }
};

// In any mode but play, NewGame stops after clearing FreezeFlag: even the unusable start stage 9
// is not repaired, and no texture is loaded.
TEST_F(Lifecycle, NewGameOutsidePlayOnlyClearsTheFreeze) {
    GameMode = 2;
    FreezeFlag = 1;
    StartStage = 9;
    StageNumber = 4;
    Score = 77;
    NewGame();
    EXPECT_EQ(FreezeFlag, 0);
    EXPECT_EQ(StartStage, 9);
    EXPECT_EQ(StageNumber, 4);
    EXPECT_EQ(Score, 77);
    EXPECT_TRUE(engine.textureLoads.empty());
}

// Every value starts out wrong or left over, so each expectation shows a real change. Start stage
// 7 is not cut to the nearest valid stage but falls back to 1, and difficulty 0 becomes 1 with
// EasyFlag set.
TEST_F(Lifecycle, NewGameFixesTheStartStageAndResetsThePlayer) {
    GameMode = 10;
    StartStage = 7;
    Difficulty = 0;
    HyperLevel = 3;  // StageStart lowers it, then NewGame zeroes it
    Lives = -1;
    HiScore = 500;
    HitGauge = 40;
    LayerCount = 5;
    UseSlot(BulletTable, 3);
    NewGame();
    EXPECT_EQ(StartStage, 1);
    EXPECT_EQ(StageNumber, 1);
    EXPECT_EQ(Difficulty, 1);
    EXPECT_EQ(EasyFlag, 1);
    EXPECT_EQ(FrameCounter, -64);
    EXPECT_EQ(HyperLevel, 0);
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(Bombs, 2);
    // The 500 from before is not carried over: a game's high score comes from the records table,
    // and with no entry there it is 0.
    EXPECT_EQ(HiScore, 0);
    EXPECT_EQ(HitGauge, 0.0f);
    EXPECT_EQ(PlayerX, 320.0f);
    EXPECT_EQ(PlayerY, 412.0f);
    EXPECT_EQ(OptionSpread, 24);
    EXPECT_EQ(PointValue, 400);
    EXPECT_EQ(LayerCount, 0);
    // In a slot table 1 means free, so the bullet put in slot 3 is gone.
    EXPECT_EQ(BulletTable.free[3], 1);
    EXPECT_NE(TextureTable[34], 0u);
    EXPECT_NE(TextureTable[38], 0u);

    // Difficulty 2 chosen: EasyFlag is left as the select screen cleared it.
    EasyFlag = 0;
    Difficulty = 2;
    // 0 is below the valid start stages and also leads to stage 1.
    StartStage = 0;
    NewGame();
    EXPECT_EQ(StageNumber, 1);
    EXPECT_EQ(Difficulty, 2);
    EXPECT_EQ(EasyFlag, 0);
}

// StageStart clears what belongs to one stage, such as combo, hyper stock and boss work, but takes
// only one level off HyperLevel: 2 becomes 1.
TEST_F(Lifecycle, StageStartZeroesTheWholeWorkBlockAndTheStageValues) {
    StageNumber = 1;
    for (float& f : InputFlags) f = 1.0f;
    BossWork[2] = 5.0f;
    SecretKills = 8.0f;
    // An element far into the reserved part shows that the block is cleared as a whole, not just
    // its named fields.
    StageWork.reserved[107] = 9;
    ComboCount = 12;
    HyperTimer = 300;
    HyperStock = 2;
    HudSlideX = -180;
    HyperLevel = 2;
    FreezeFlag = 0;
    PlayerX = 100;
    StageStart();
    for (float f : InputFlags) EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(BossWork[2], 0.0f);
    EXPECT_EQ(SecretKills, 0.0f);
    EXPECT_EQ(StageWork.reserved[107], 0);
    EXPECT_EQ(ComboCount, 0);
    EXPECT_EQ(HyperTimer, 0);
    EXPECT_EQ(HyperStock, 0);
    EXPECT_EQ(HudSlideX, 0.0f);
    EXPECT_EQ(HyperLevel, 1);
    EXPECT_EQ(FrameCounter, -64);
    EXPECT_EQ(FreezeFlag, 0);
    EXPECT_EQ(PlayerX, 100.0f);  // only stage 7 puts the ship back

    // Lowering stops at 0 instead of going negative. Stage 7 also differs from stage 1 in setting
    // FreezeFlag and moving the ship from x 100 to its start position.
    HyperLevel = 0;
    StageNumber = 7;
    StageStart();
    EXPECT_EQ(HyperLevel, 0);
    EXPECT_EQ(FreezeFlag, 1);
    EXPECT_EQ(PlayerX, 320.0f);
    EXPECT_EQ(PlayerY, 412.0f);
}

}  // namespace
