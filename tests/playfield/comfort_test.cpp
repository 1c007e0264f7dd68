// The comfort settings in the play field: backdrop dimming, the hit-box
// marker while slow, softened flashes. Each changes only what is drawn.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/display_settings.h"
#include "core/stage_state.h"
#include "playfield_fixture.h"

namespace kltest {
namespace {

class ComfortTest : public PlayfieldTest {
protected:
    void SetUp() override {
        PlayfieldTest::SetUp();
        ResetStateGroup(DisplaySettingsState);
    }
    void TearDown() override {
        ResetStateGroup(DisplaySettingsState);
        PlayfieldTest::TearDown();
    }
    static uint32_t Alpha(const hgeQuad& q) { return q.v[0].col >> 24; }
    // The untextured full-screen quad the dimming lays down.
    static bool IsDim(const hgeQuad& q) {
        return q.tex == 0 && q.v[0].x == 0 && q.v[0].y == 0 && q.v[2].x == 640 && q.v[2].y == 480 &&
               (q.v[0].col & 0x00FFFFFFu) == 0;
    }
};

struct DimCase {
    int percent;
    int dimAlpha;  // 0: no dimming quad
};

// The backdrop (drawn by the stage script before the frame) is followed by the
// black, and every object of play comes after it.
TEST_F(ComfortTest, DimmingLaysBlackBetweenTheBackdropAndPlay) {
    const DimCase cases[] = {{0, 0}, {25, 63}, {50, 127}, {75, 191}};
    for (const DimCase& c : cases) {
        SCOPED_TRACE(c.percent);
        EngineInterface->Gfx_BeginScene();
        ClearEnemyTable();
        ClearBulletTable();
        ComfortDimming = c.percent;
        SharedSprite->SetColor(0xFFFFFFFF);
        SharedSprite->SetTextureRect(0, 0, 224, 370);
        SharedSprite->Render(176, 0);  // the stage's picture
        Enemy(250, 100, 10);
        SpawnBullet(0, 0, 48, 16, 16, 300, 200, 1, 1, 0, 0.5f, 0, 0, 255);
        PlayerX = 320;
        PlayerY = 400;
        PlayFieldFrame();

        const std::vector<hgeQuad>& quads = headless::FrameQuads();
        std::vector<int> dims;
        for (int i = 0; i < static_cast<int>(quads.size()); ++i)
            if (IsDim(quads[i])) dims.push_back(i);
        if (c.dimAlpha == 0) {
            EXPECT_TRUE(dims.empty());
            continue;
        }
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0], 1);  // right after the backdrop
        EXPECT_EQ(Alpha(quads[1]), static_cast<uint32_t>(c.dimAlpha));
        EXPECT_EQ(quads[1].blend, BLEND_COLORMUL_ALPHABLEND);
        EXPECT_GE(quads.size(), 5u);  // enemy, bullet and the ship after it
    }
}

// Stage 5's haze is a backdrop picture drawn over play: it is dimmed by its
// colour, which goes back to what it was.
TEST_F(ComfortTest, TheStageFiveHazeIsDimmedByItsColourAlone) {
    StageNumber = 5;
    BackdropScroll = 1000;
    SharedSprite->SetColor(0xC0FFFFFF);
    const struct {
        int percent;
        uint32_t drawn;
    } cases[] = {{0, 0xC0FFFFFF}, {50, 0xC0808080}, {75, 0xC0404040}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EngineInterface->Gfx_BeginScene();
        ComfortDimming = c.percent;
        PlayFieldFrame();
        int pieces = 0;
        for (const hgeQuad& q : headless::FrameQuads()) {
            if (q.v[0].z != 0.89f) continue;
            ++pieces;
            for (const hgeVertex& v : q.v) EXPECT_EQ(v.col, c.drawn);
        }
        EXPECT_EQ(pieces, 1);
        EXPECT_EQ(SharedSprite->GetColor(), 0xC0FFFFFFu);
    }
    BackdropScroll = 0;
}

struct MarkerCase {
    int setting;
    int shotHold;
    bool drawn;
};

TEST_F(ComfortTest, HitBoxMarkerAlwaysOrOnlyWhileSlow) {
    HitboxSprite->SetColor(0xFF0000FF);
    // The ship is slow once the shot has been held 50 frames.
    const MarkerCase cases[] = {
        {HITBOX_ALWAYS, 0, true},       {HITBOX_ALWAYS, 60, true},     {HITBOX_WHILE_SLOW, 0, false},
        {HITBOX_WHILE_SLOW, 49, false}, {HITBOX_WHILE_SLOW, 50, true}, {HITBOX_WHILE_SLOW, 200, true},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.setting * 1000 + c.shotHold);
        EngineInterface->Gfx_BeginScene();
        ComfortHitBox = c.setting;
        HitPending = 5;  // the ship neither moves nor fires: ShotHold stays
        ShotHold = c.shotHold;
        PlayerFrame();
        // Ship, options, then the marker: unseen (alpha 0) when hidden.
        const std::vector<hgeQuad>& quads = headless::FrameQuads();
        ASSERT_EQ(quads.size(), 4u);
        for (const hgeVertex& v : quads[3].v) EXPECT_EQ(v.col, c.drawn ? 0xFF0000FFu : 0x000000FFu);
        EXPECT_EQ(HitboxSprite->GetColor(), 0xFF0000FFu);  // the sprite keeps its colour
    }
}

struct FlashCase {
    const char* what;
    int kind;
    int alpha;
    uint32_t fullAlpha, softAlpha;
};

// Softened, a flash keeps a third of its alpha; the effect's own colour (part
// of the game's state) is left as it was.
TEST_F(ComfortTest, SoftenedFlashesKeepAThirdOfTheirAlpha) {
    const FlashCase cases[] = {
        {"full-screen flash", 10, 255, 255, 85},    {"Bomb trail puff", 7, 253, 253, 84},
        {"Hyper trail", 8, 255, 255, 85},           {"large craft's death burst", 4, 255, 255, 85},
        {"explosion (no flash)", 1, 255, 255, 255}, {"glow (no flash)", 3, 200, 200, 200},
    };
    for (const FlashCase& c : cases) {
        for (int setting : {FLASHES_FULL, FLASHES_SOFT}) {
            SCOPED_TRACE(std::string(c.what) + (setting ? " soft" : " full"));
            EngineInterface->Gfx_BeginScene();
            ClearEffectTable();
            ComfortFlashes = setting;
            const int s = SpawnEffect(5, 64, 96, 8, 8, 320, 240, 2, 2, 0, 0.2f, c.kind, c.alpha, 255, 255, 255, 0, 0);
            ASSERT_GE(s, 0);
            UpdateEffect(s);
            ASSERT_EQ(headless::FrameQuads().size(), 1u);
            EXPECT_EQ(Alpha(headless::FrameQuads()[0]), setting ? c.softAlpha : c.fullAlpha);
            EXPECT_EQ(EffectTable.sprite[s]->GetColor() >> 24, static_cast<uint32_t>(c.alpha));
        }
    }
}

TEST_F(ComfortTest, SoftenedBombBlastKeepsAThirdOfItsAlpha) {
    for (int setting : {FLASHES_FULL, FLASHES_SOFT}) {
        SCOPED_TRACE(setting);
        EngineInterface->Gfx_BeginScene();
        ComfortFlashes = setting;
        ASSERT_TRUE(SpawnShot(11, 0, 0, 100, 100, 320, 300, 2, 2, 0, 0.86f, 0, SHOT_BOMB, 255, 0.3f));
        int slot = -1;
        for (int i = 0; i < SHOT_SLOTS; ++i)
            if (!ShotTable.free[i]) slot = i;
        ASSERT_GE(slot, 0);
        ShotTable.age[slot] = 19;  // the blast shows from age 15
        UpdateShot(slot);
        ASSERT_EQ(headless::FrameQuads().size(), 1u);
        EXPECT_EQ(Alpha(headless::FrameQuads()[0]), setting ? 85u : 255u);
        EXPECT_EQ(ShotTable.sprite[slot]->GetColor(), 0xFFFFFFFFu);
        ShotTable.free[slot] = 1;
    }
}

}  // namespace
}  // namespace kltest
