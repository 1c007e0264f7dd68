// Pause menu, continue and the head-up display, through the headless engine.
#include <algorithm>

#include "core/display_settings.h"
#include "core/menu_state.h"
#include "core/sound.h"
#include "core/stage_state.h"
#include "enemies/enemy.h"
#include "frontend/pause.h"
#include "playfield/bomb_hyper.h"
#include "playfield/field.h"
#include "playfield/hud.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "support/frontend_fixture.h"

namespace kltest {
namespace {

class PauseTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        StartGame();
        PauseState = 1;  // as the pause key leaves it
        headless::Step();
        ASSERT_EQ(PauseFade, 1);
    }
    // The three menu entries of the last frame, top to bottom (the captions sit above row 44 of the sheet).
    static std::vector<hgeQuad> EntryQuads() { return MenuQuads(true); }
    static std::vector<hgeQuad> CaptionQuads() { return MenuQuads(false); }
    static std::vector<hgeQuad> MenuQuads(bool entries) {
        std::vector<hgeQuad> found;
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.tex == MenuTexture && MenuTexture != 0 && (SourceOf(q).y >= 44) == entries) found.push_back(q);
        return found;
    }
};

TEST_F(PauseTest, MenuPausesTheMusicAndWrapsItsCursor) {
    EXPECT_TRUE(headless::ChannelPaused(BgmChannel) || BgmChannel == 0);
    ASSERT_NE(MenuTexture, 0u);
    const int expected[] = {1, 2, 0};
    for (int e : expected) {
        Press(VK_DOWN);
        EXPECT_EQ(PauseCursor, e);
    }
    Press(VK_UP);
    EXPECT_EQ(PauseCursor, 2);
    headless::Step();  // full fade
    const std::vector<hgeQuad> entries = EntryQuads();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].v[0].col, 0xFAFFFF00u);  // selected: yellow at full fade
    EXPECT_EQ(entries[0].v[0].col, 0xFAFFFFFFu);
    EXPECT_FLOAT_EQ(SourceOf(entries[0]).y, 66);
}

// With the ship at its start the Bomb digit lies on the menu's text: the menu
// is drawn after every HUD quad, so the text stays on top.
TEST_F(PauseTest, MenuTextIsDrawnOverTheDigitsBesideTheShip) {
    ASSERT_GT(Bombs, 0);
    headless::Step();
    const auto& quads = headless::FrameQuads();
    int lastDigit = -1, firstEntry = -1;
    for (int i = 0; i < static_cast<int>(quads.size()); ++i) {
        if (quads[i].tex == TextureTable[8] && quads[i].v[1].x > quads[i].v[0].x) lastDigit = i;
        if (quads[i].tex == MenuTexture && firstEntry < 0) firstEntry = i;
    }
    ASSERT_GE(lastDigit, 0);
    ASSERT_GE(firstEntry, 0);
    EXPECT_LT(lastDigit, firstEntry);
    EXPECT_EQ(EntryQuads().size(), 3u);
}

// The menu says what it is: PAUSED (sheet row 0) in a pause, GAME OVER (row 22) at the continue; above the
// first entry and as faded as the entries.
TEST_F(PauseTest, CaptionSaysPausedOrGameOver) {
    for (auto [lives, row] : {std::pair{2, 0.0f}, std::pair{-1, 22.0f}}) {
        Lives = lives;
        headless::Step();
        const std::vector<hgeQuad> captions = CaptionQuads();
        ASSERT_EQ(captions.size(), 1u) << lives;
        EXPECT_FLOAT_EQ(SourceOf(captions[0]).y, row);
        const std::vector<hgeQuad> entries = EntryQuads();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_LT(captions[0].v[2].y, entries[0].v[0].y);
        EXPECT_EQ(captions[0].v[0].col >> 24, entries[0].v[0].col >> 24);
    }
}

TEST_F(PauseTest, ResumeFadesOutOverNineFramesAndFreesThePictures) {
    Steps(10);
    const int texturesInPause = headless::LiveTextures();
    Press(VK_ESCAPE);  // a frame of fade-out already ran on the release frame
    EXPECT_EQ(PauseState, 2);
    Steps(7);
    EXPECT_EQ(PauseState, 2);
    headless::Step();
    EXPECT_EQ(PauseState, 0);
    EXPECT_EQ(PauseFade, 0);
    EXPECT_EQ(MenuTexture, 0u);
    EXPECT_EQ(headless::LiveTextures(), texturesInPause - 1);
}

TEST_F(PauseTest, ContinueKeepsTheLastDigitAdvancedByOne) {
    const std::pair<int64_t, int64_t> cases[] = {{1234560, 1}, {1234565, 6}, {3, 4}, {4, 4}, {9, 9}};
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        PauseState = 1;
        Lives = -1;
        Score = before;
        InvulnTimer = 0;
        PauseCursor = 0;
        headless::Step();
        Press(VK_ESCAPE);  // no way back at game over
        EXPECT_EQ(PauseState, 1);
        const std::vector<hgeQuad> entries = EntryQuads();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_FLOAT_EQ(SourceOf(entries[0]).y, 44);  // the continue label

        Engine_SetKey(VK_RETURN, true);
        headless::Step();
        Engine_SetKey(VK_RETURN, false);
        EXPECT_EQ(Score, after);
        EXPECT_EQ(Lives, 2);
        EXPECT_EQ(InvulnTimer, 200);
        EXPECT_EQ(PointValue, 400);
        EXPECT_EQ(PauseState, 2);
    }
}

TEST_F(PauseTest, TitleAndRestartLeaveThePauseAtOnce) {
    PauseCursor = 2;
    Score = 555;
    Press(VK_RETURN);
    EXPECT_EQ(PauseState, 0);
    EXPECT_EQ(GameMode, 10);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(MenuTexture, 0u);

    PauseState = 1;
    headless::Step();
    ASSERT_NE(MenuTexture, 0u);  // a new pause loads its own menu picture
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_EQ(PauseState, 0);
    EXPECT_EQ(GameMode, 0);
    EXPECT_EQ(FrameCounter, 301);
    EXPECT_EQ(MenuTexture, 0u);
}

// HUD -------------------------------------------------------------------------

class HudTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        StartGame();
    }
    static void DrawOnly() {
        EngineInterface->Gfx_BeginScene();
        DrawHud();
    }
    // Digits shown by the non-empty digit quads of a row drawn at y with the
    // given scale (hot spot 7, 12), left to right.
    static std::string DigitsAt(float rowY, float scale, float minX, float maxX) {
        std::vector<hgeQuad> row;
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.tex == TextureTable[8] && std::fabs(q.v[0].y - (rowY - 12 * scale)) < 0.01f && q.v[0].x >= minX &&
                q.v[0].x < maxX && q.v[1].x > q.v[0].x)
                row.push_back(q);
        std::sort(row.begin(), row.end(), [](const hgeQuad& a, const hgeQuad& b) { return a.v[0].x < b.v[0].x; });
        std::string digits;
        for (const hgeQuad& q : row) {
            const SrcRect r = SourceOf(q);
            EXPECT_FLOAT_EQ(r.y, 208);
            EXPECT_FLOAT_EQ(r.w, 14);
            digits += static_cast<char>('0' + static_cast<int>(r.x) / 16);
        }
        return digits;
    }
};

TEST_F(HudTest, ScoreAndHighScoreShowTenDigitsWithLeadingZeros) {
    const std::pair<int64_t, const char*> cases[] = {
        {12345, "0000012345"}, {0, "0000000000"}, {2147483647, "2147483647"}, {1000000005, "1000000005"}};
    for (auto [score, shown] : cases) {
        Score = score;
        HiScore = 0;
        ExtendCount = 3;
        DrawOnly();
        EXPECT_EQ(DigitsAt(16, 0.8f, 180, 300), shown);
        EXPECT_EQ(DigitsAt(16, 0.8f, 350, 470), shown);  // start stage 1 keeps the high score
    }
}

TEST_F(HudTest, LivesShowUpToNineIcons) {
    for (auto [lives, icons] : {std::pair{0, 0}, {3, 3}, {9, 9}, {12, 9}}) {
        Lives = lives;
        DrawOnly();
        int shown = 0;
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.tex == TextureTable[19] && q.v[1].x - q.v[0].x > 0) ++shown;
        EXPECT_EQ(shown, icons) << lives;
    }
}

struct ExtendCase {
    int64_t score;
    int extendsBefore;
    int extendsAfter;
};

TEST_F(HudTest, ExtendsAtThirtyHundredAndTwoHundredMillion) {
    const ExtendCase cases[] = {
        {29999999, 0, 0},  {30000000, 0, 1},  {99999999, 1, 1},  {100000000, 1, 2},
        {200000000, 2, 3}, {250000000, 0, 3}, {900000000, 3, 3},
    };
    for (const ExtendCase& c : cases) {
        SCOPED_TRACE(c.score);
        Score = c.score;
        ExtendCount = c.extendsBefore;
        Lives = 2;
        SoundRequest[29] = 0;
        DrawOnly();
        EXPECT_EQ(ExtendCount, c.extendsAfter);
        EXPECT_EQ(Lives, 2 + c.extendsAfter - c.extendsBefore);
        EXPECT_EQ(SoundRequest[29], c.extendsAfter > c.extendsBefore ? 1 : 0);
    }
}

// A boss fight shows any combo there is, but never a "0 HIT" over the boss.
TEST_F(HudTest, ComboShowsFromTenOrDuringABossFight) {
    struct ComboCase {
        int combo;
        uint8_t bossFight;
        const char* shown;
    };
    const ComboCase cases[] = {{9, 0, ""},  {10, 0, "10"}, {123, 0, "123"}, {1, 1, "1"},
                               {9, 1, "9"}, {0, 1, ""},    {0, 0, ""}};
    for (const ComboCase& c : cases) {
        SCOPED_TRACE(c.combo * 10 + c.bossFight);
        ComboDisplay = c.combo;
        BossActive = c.bossFight;
        DrawOnly();
        EXPECT_EQ(DigitsAt(120, 2.5f, 150, 350), c.shown);
    }
}

// The life icons stay on the upper panel wherever it slides, and the boss bar is drawn only once it has
// started to slide in from over the left-hand panel.
TEST_F(HudTest, LifeIconsRideWithTheirPanelAndTheParkedBossBarIsNotDrawn) {
    const struct {
        int slideX, slideY;
        bool bar;
    } cases[] = {{0, 0, false}, {0, 32, false}, {-4, 32, true}, {-180, 32, true}};
    Lives = 2;
    BossActive = 1;
    BossSlot = 5;
    EnemyTable.maxHp[5] = 1000;
    EnemyTable.hp[5] = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slideX);
        HudSlideX = c.slideX;
        HudSlideY = c.slideY;
        DrawOnly();
        std::vector<float> iconX;
        int bars = 0;
        for (const hgeQuad& q : headless::FrameQuads()) {
            if (q.tex == TextureTable[19] && q.v[1].x > q.v[0].x) {
                iconX.push_back(q.v[0].x);
                EXPECT_FLOAT_EQ(q.v[0].y, 88.0f + c.slideY - 4);  // hot spot 8 at half size
            }
            if (q.tex == TextureTable[9] && std::fabs(SourceOf(q).y - 90) < 0.01f) ++bars;
        }
        std::sort(iconX.begin(), iconX.end());
        ASSERT_EQ(iconX.size(), 2u);
        EXPECT_FLOAT_EQ(iconX[0], 220.0f + c.slideX - 4);
        EXPECT_FLOAT_EQ(iconX[1], 244.0f + c.slideX - 4);
        EXPECT_EQ(bars, c.bar ? 1 : 0);
    }
}

TEST_F(HudTest, FrameRateReadsTwoAboveTheEngine) {
    StageNumber = 1;
    FrameCounter = 2403;  // the stage-1 dip asks for 58 frames per second on the next frame
    headless::Step();
    ASSERT_EQ(EngineInterface->Timer_GetFPS(), 58);
    DisplayFrameCounter = 1;
    DrawOnly();
    EXPECT_EQ(DigitsAt(464, 1.0f, 590, 640), "60");
    DisplayFrameCounter = 0;
}

// Hidden unless the player asks for it in [Display].
TEST_F(HudTest, FrameRateHiddenByDefault) {
    ASSERT_EQ(DisplayFrameCounter, 0);
    headless::Step();
    DrawOnly();
    EXPECT_EQ(DigitsAt(464, 1.0f, 590, 640), "");
}

struct BossBarCase {
    int active;
    float hp;
    float width;
};

TEST_F(HudTest, BossBarFillFollowsTheBossHp) {
    const BossBarCase cases[] = {{1, 500, 131.5f}, {1, 1000, 263}, {1, 0, 0}, {1, -100, -26.3f}, {0, 500, 0}};
    HudSlideX = -180;
    BossSlot = 5;
    EnemyTable.maxHp[5] = 1000;
    for (const BossBarCase& c : cases) {
        SCOPED_TRACE(c.hp);
        BossActive = c.active;
        EnemyTable.hp[5] = c.hp;
        DrawOnly();
        int fills = 0;
        for (const hgeQuad& q : headless::FrameQuads()) {
            if (q.tex != TextureTable[9] || std::fabs(SourceOf(q).y - 128) > 0.01f) continue;
            ++fills;
            EXPECT_NEAR(q.v[0].x, -102 + 1.6 * 180 + 3, 0.01);
            EXPECT_FLOAT_EQ(q.v[0].y, 34.5f);
            EXPECT_NEAR(q.v[1].x - q.v[0].x, c.width, 0.01f);
        }
        EXPECT_EQ(fills, 1);
    }
}

}  // namespace
}  // namespace kltest
