// Resource catalogue: the logo-sequence loading schedule, the long-lived
// sprites it makes, and the per-stage pictures.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/resources.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/shots.h"
#include "shell/game_state.h"
#include "shell/loading.h"
#include "support/fake_engine.h"

namespace {

// Runs the loading schedule against a fake engine that logs each call as text, so a test can
// compare what was loaded and in which order. The state is reset before and after each test, while
// the engine is still alive.
class Schedule : public ::testing::Test {
protected:
    FakeEngine engine;
    void SetUp() override {
        ResetAllGameState();
        EngineInterface = &engine;
        for (const char* f : {"Graphics/player1.png", "Graphics/slowmode.png", "Graphics/window.png",
                              "Graphics/logo.png", "Graphics/title.jpg", "Graphics/titlechose.png"})
            engine.textureFiles[f] = {256, 256};
        // The logo and these two sprites exist before the schedule starts. Frame 200 frees the
        // logo and gives both sprites other textures, so they must be real objects by then.
        LogoTexture = engine.Texture_Load("Graphics/logo.png", 0, false);
        ScreenSprite = new hgeSprite(LogoTexture, 0, 0, 640, 480);
        SharedSprite = new hgeSprite(0, 0, 0, 0, 0);
        // Drops the logo's own load from the log.
        engine.calls.clear();
    }
    void TearDown() override {
        ResetAllGameState();
        EngineInterface = &engine;
    }
    // Returns only the calls of this one frame, as the log is cleared first. The effects on
    // textures and sprites do add up from call to call.
    std::vector<std::string> CallsOf(int frame) {
        engine.calls.clear();
        RunLoadingSchedule(frame);
        return engine.calls;
    }
};

std::vector<std::string> Loads(std::initializer_list<const char*> files) {
    std::vector<std::string> v;
    for (const char* f : files) v.push_back(std::string("load Graphics/") + f);
    return v;
}

// The two files are color.png and font3.png, which are loaded at frame 50 and again at frame 100.
// The lists are compared whole, so an extra, missing or moved load fails.
TEST_F(Schedule, TextureGroupsLoadInTheirOrderWithTwoFilesTwice) {
    EXPECT_EQ(CallsOf(50), Loads({"bullet1.png", "bullet2.png", "bullet3.png", "bullet4.png", "bullet5.png",
                                  "color.png", "enemy1.png", "fog.png", "font1.png", "font2.png", "font3.png",
                                  "bomb.png", "laser.png", "font6.png", "font7.png", "font8.png", "stageclear.png"}));
    EXPECT_EQ(CallsOf(100), Loads({"shadow.png", "slowmode.png", "color.png", "logo.png", "player1.png", "player2.png",
                                   "player2b.png", "window.png", "particles.png", "enemy2.png", "font3.png", "fire.png",
                                   "bullet6.png", "bullet7.png"}));
    EXPECT_EQ(TextureTable[16], 0u);
    EXPECT_NE(TextureTable[18], 0u);
    // A separate handle matters because frame 200 frees LogoTexture; a shared one would leave this
    // slot with a freed texture.
    EXPECT_NE(TextureTable[18], LogoTexture);  // a texture of its own
    // The neighbours of the loading frames must do nothing: the schedule acts on exact frame
    // numbers, and a load repeated on the next frame would show here.
    for (int frame : {1, 49, 51, 99, 199, 201}) EXPECT_TRUE(CallsOf(frame).empty()) << frame;
}

TEST_F(Schedule, SoundsAndSpritesOfFrames150And180) {
    // The sprites of frames 150 and 180 take their textures from the table that these two frames
    // fill, so the order cannot be changed.
    RunLoadingSchedule(50);
    RunLoadingSchedule(100);
    const std::vector<std::string> sounds = CallsOf(150);
    // Asserted because the lines below read up to index 32. They pick out single positions, where
    // a sound added or dropped in the middle would shift the later ones.
    ASSERT_EQ(sounds.size(), 33u);
    EXPECT_EQ(sounds[0], "stream SE/se_tan00.wav");
    EXPECT_EQ(sounds[1], "stream SE/se_tan00.wav");
    EXPECT_EQ(sounds[7], "stream SE/se_shoot1.mp3");
    EXPECT_EQ(sounds[19], "stream SE/se_ex.ogg");
    EXPECT_EQ(sounds[21], "stream SE/se_green.mp3");
    EXPECT_EQ(sounds[32], "stream SE/se_don00.wav");
    EXPECT_EQ(SharedSprite->GetZ(), 0.21f);
    ASSERT_NE(FrameSprite, nullptr);
    EXPECT_EQ(FrameSprite->GetTexture(), TextureTable[32]);
    EXPECT_EQ(FrameSprite->GetWidth(), 640.0f);
    EXPECT_EQ(FrameSprite->GetHeight(), 480.0f);

    // The frame sprite, made at 150, now gets its depth and its hot spot, which is the middle of
    // 640 by 480.
    RunLoadingSchedule(180);
    float hx, hy;
    FrameSprite->GetHotSpot(&hx, &hy);
    EXPECT_EQ(FrameSprite->GetZ(), 0.15f);
    EXPECT_EQ(hx, 320.0f);
    EXPECT_EQ(hy, 240.0f);

    // Built only after frame 180, because the entries copy the sprite pointers as they are at this
    // moment. In each row the hot spot is half the size: 32 by 48 gives 16 and 24.
    struct Expected {
        hgeSprite* sprite;
        HTEXTURE tex;
        float x, y, w, h, hotX, hotY;
    } cases[] = {
        {PlayerSprite, TextureTable[19], 0, 0, 32, 48, 16, 24},
        {OptionSprites[0], TextureTable[19], 64, 144, 16, 16, 8, 8},
        {OptionSprites[1], TextureTable[19], 64, 144, 16, 16, 8, 8},
        {HitboxSprite, TextureTable[23], 28, 28, 8, 8, 4, 4},
    };
    for (const Expected& c : cases) {
        ASSERT_NE(c.sprite, nullptr);
        // Without this, a texture that failed to load would pass the next comparison as zero equal
        // to zero.
        EXPECT_NE(c.tex, 0u);
        EXPECT_EQ(c.sprite->GetTexture(), c.tex);
        float x, y, w, h;
        c.sprite->GetTextureRect(&x, &y, &w, &h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        c.sprite->GetHotSpot(&hx, &hy);
        EXPECT_EQ(hx, c.hotX);
        EXPECT_EQ(hy, c.hotY);
        EXPECT_EQ(c.sprite->GetZ(), 0.69f);
    }
    // Both options show the same part of the same texture but are two objects, so that a change to
    // one does not reach the other.
    EXPECT_NE(OptionSprites[0], OptionSprites[1]);
    EXPECT_EQ(HitboxSprite->GetBlendMode(), 1);
    // HGE colours are ARGB, so this is opaque blue.
    EXPECT_EQ(HitboxSprite->GetColor(), 0xFF0000FFu);
    EXPECT_EQ(PlayerSprite->GetBlendMode(), 2);
}

TEST_F(Schedule, Frame200FreesTheLogoAndBringsUpTheTitleInOrder) {
    // Frame 200 builds on all the earlier steps, so they run first and in order. Their calls are
    // not in the comparison, because CallsOf clears the log.
    for (int f : {50, 100, 150, 180}) RunLoadingSchedule(f);
    const std::vector<std::string> expected = {
        "free",     "load Graphics/titlechose.png", "load Graphics/chose2.png", "stream Music/title.ogg",
        "play 1 0", "load Graphics/title.jpg",      "load Graphics/chose3.png",
    };
    EXPECT_EQ(CallsOf(200), expected);
    EXPECT_EQ(LogoTexture, 0u);
    EXPECT_NE(TitleTexture, 0u);
    // The sprite made for the logo is reused for the title, with its area still 640 by 480. It
    // must not go on pointing at the texture just freed.
    EXPECT_EQ(ScreenSprite->GetTexture(), TitleTexture);
    EXPECT_EQ(SharedSprite->GetTexture(), TitleMenuTexture);
    float x, y, w, h;
    ScreenSprite->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(w, 640.0f);
    EXPECT_EQ(h, 480.0f);

    // The entity pools: a sprite for every slot, every slot free.
    for (int s : {0, BULLET_SLOTS - 1}) EXPECT_TRUE(BulletTable.sprite[s] && BulletTable.free[s] == 1);
    // Looks at the first and last slot only, the two that a loop with a wrong bound would miss.
    for (int s : {0, ENEMY_SLOTS - 1}) EXPECT_TRUE(EnemyTable.sprite[s] && EnemyTable.free[s] == 1);
    for (int s : {0, EFFECT_SLOTS - 1}) EXPECT_TRUE(EffectTable.sprite[s] && EffectTable.free[s] == 1);
    for (int s : {0, SHOT_SLOTS - 1}) EXPECT_TRUE(ShotTable.sprite[s] && ShotTable.free[s] == 1);
    for (int s : {0, ITEM_SLOTS - 1}) EXPECT_TRUE(ItemTable.sprite[s] && ItemTable.free[s] == 1);
    ASSERT_NE(BackgroundLayers[0].sprite, nullptr);
    EXPECT_EQ(BackgroundLayers[0].sprite->GetZ(), 0.899f);
    // The depths fit a step of 0.0001 for each layer: 0.899 + 399 * 0.0001 = 0.9389. The
    // comparison allows for rounding, while the first layer is compared exactly.
    EXPECT_FLOAT_EQ(BackgroundLayers[399].sprite->GetZ(), 0.9389f);
    EXPECT_EQ(LayerFree[399], 1);
}

using StageFiles = std::vector<std::pair<int, const char*>>;

class StageTextures : public ::testing::Test {
protected:
    FakeEngine engine;
    void SetUp() override {
        ResetAllGameState();
        EngineInterface = &engine;
    }
    void TearDown() override {
        ResetAllGameState();
        EngineInterface = &engine;
    }
};

TEST_F(StageTextures, EachStageLoadsItsPicturesLeftToRightAndFreesThemAll) {
    // Indexed by stage number, so entry 0 is empty and unused. Each pair is a slot in TextureTable
    // and its file, in the order in which the loads are expected.
    const StageFiles table[9] = {
        {},
        {{34, "backam2.jpg"}, {38, "backam1.jpg"}},
        {{34, "stage2ba.jpg"}, {36, "stage2boss.png"}, {38, "stage2ba2.jpg"}},
        {{34, "stage3ba.jpg"},
         {36, "stage3boss.png"},
         {38, "stage3ba2.png"},
         {39, "stage3ba3.png"},
         {40, "stage3ba4.png"}},
        {{34, "backam4.jpg"}, {36, "stage4boss.png"}, {38, "backam3.jpg"}},
        {{34, "stage5ba.jpg"},
         {36, "stage5boss.png"},
         {38, "stage5ba2.png"},
         {39, "stage5ba3.jpg"},
         {40, "stage5ba4.png"},
         {44, "stage5ba5.jpg"}},
        {{34, "stage6ba.jpg"},
         {36, "stage6boss.png"},
         {38, "stage6ba2.png"},
         {39, "finalboss.png"},
         {40, "stage6ba3.jpg"}},
        {{34, "stage2ba.jpg"}, {36, "stage7boss.png"}, {38, "truebossback.jpg"}, {39, "talklist.png"}},
        {{34, "stage2ba.jpg"}, {36, "staff.png"}},
    };
    for (int stage = 1; stage <= 8; ++stage) {
        std::vector<std::string> expected;
        for (const auto& [index, file] : table[stage]) {
            expected.push_back(std::string("load Graphics/") + file);
            // Registers the picture with the fake engine under the same path that the load will
            // ask for.
            engine.textureFiles[std::string("Graphics/") + file] = {64, 64};
        }
        // Leaves only this stage's calls to compare. A picture shared by stages, such as
        // stage2ba.jpg in 2, 7 and 8, must be loaded anew each time, since it was freed with the
        // stage before.
        engine.calls.clear();
        LoadStageTextures(stage);
        EXPECT_EQ(engine.calls, expected) << stage;
        for (const auto& [index, file] : table[stage]) EXPECT_NE(TextureTable[index], 0u) << stage << " " << index;

        engine.textureFrees.clear();
        FreeStageTextures(stage);
        EXPECT_EQ(engine.textureFrees.size(), table[stage].size()) << stage;
        // Goes through all slots that the table uses, not just those of this stage, so no handle
        // of an earlier stage can be left either. The zeros also show that a freed handle is not
        // kept.
        for (int index : {34, 36, 38, 39, 40, 44}) EXPECT_EQ(TextureTable[index], 0u) << stage << " " << index;
    }
}

}  // namespace
