// Title menus, options and key configuration, driven by keys through the
// headless engine.
#include "core/menu_state.h"
#include "frontend/options.h"
#include "frontend/title.h"
#include "support/frontend_fixture.h"

#include <array>

namespace kltest {
namespace {

struct MainMenuCase {
    int downs;
    int mode;
    int cursor;
    int quit;
};

TEST_F(FrontEndTest, MainMenuConfirmActsByEntry) {
    const MainMenuCase cases[] = {
        {0, 1, 1, 0},  // difficulty select opens on its second entry
        {1, 6, 0, 0},  // practice menu
        {2, 3, 0, 0},  // options
        {3, 7, 3, 0},  // records screen
        {4, 0, 4, 1},  // exit
    };
    for (const MainMenuCase& c : cases) {
        SCOPED_TRACE(c.downs);
        TearDown();
        SetUp();
        MenuDown(c.downs);
        ASSERT_EQ(MenuCursor, c.downs);
        Press(VK_RETURN);
        EXPECT_EQ(GameMode, c.mode);
        EXPECT_EQ(MenuCursor, c.cursor);
        EXPECT_EQ(QuitFlag, c.quit);
    }
}

TEST_F(FrontEndTest, CursorMovesOncePerSettleAndWraps) {
    Press(VK_DOWN);
    Press(VK_DOWN);  // the strip is still easing: ignored
    EXPECT_EQ(MenuCursor, 1);
    Steps(40);
    Press(VK_UP);
    Steps(40);
    Press(VK_UP);
    EXPECT_EQ(MenuCursor, 4);
}

TEST_F(FrontEndTest, SecondCancelOnMainMenuEndsTheProgram) {
    Press(VK_ESCAPE);
    EXPECT_EQ(MenuCursor, 4);
    EXPECT_EQ(Lives, 0);
    Steps(40);
    Press(KeyBindings[6]);  // the Bomb key cancels too
    EXPECT_EQ(Lives, -2);
    EXPECT_TRUE(headless::Step());
}

TEST_F(FrontEndTest, DifficultyAndShipSelectStartTheGame) {
    Press(VK_RETURN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_EQ(GameMode, 2);
    EXPECT_EQ(Difficulty, 2);
    Press(VK_ESCAPE);  // back to the difficulty select on the chosen entry
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(MenuCursor, 2);
    Press(VK_UP);
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_EQ(Difficulty, 0);

    const int texturesBefore = headless::LiveTextures();
    ASSERT_NE(TitleTexture, 0u);
    Press(VK_UP);
    Engine_SetKey(VK_RETURN, true);
    headless::Step();
    EXPECT_EQ(GameMode, 10);
    EXPECT_EQ(ShipType, 3);
    EXPECT_EQ(Difficulty, 1);  // the first entry is the easy game
    EXPECT_EQ(EasyFlag, 1);
    EXPECT_EQ(StageNumber, 1);
    EXPECT_EQ(headless::LiveTextures(), texturesBefore - 4);  // the four title pictures
    EXPECT_EQ(TitleTexture, 0u);
}

TEST_F(FrontEndTest, TitleMusicFadesInWithTheMusicVolume) {
    ASSERT_NE(BgmChannel, 0u);
    BgmVolume = 50;
    Steps(9);  // FrameCounter 210: a tenth of the way
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), 5);
    Steps(100);
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), 50);
}

// Options: row 1 music, 2 effects, 3 automatic Bomb, 4 start stage.
struct AdjustCase {
    int row;
    int* value;
    int start;
    int key;
    int expected;
};

TEST_F(FrontEndTest, OptionValuesStepAndWrapAtBothEnds) {
    MenuDown(2);
    Press(VK_RETURN);
    ASSERT_EQ(GameMode, 3);
    const AdjustCase cases[] = {
        {1, &BgmVolume, 0, VK_LEFT, 100},      {1, &BgmVolume, 100, VK_RIGHT, 0},    {1, &BgmVolume, 50, VK_LEFT, 45},
        {1, &BgmVolume, 95, VK_RIGHT, 100},    {2, &SeVolume, 5, VK_LEFT, 0},        {2, &SeVolume, 0, VK_LEFT, 100},
        {3, &AutoBombSetting, 1, VK_RIGHT, 0}, {3, &AutoBombSetting, 0, VK_LEFT, 1}, {4, &StartStage, 1, VK_LEFT, 6},
        {4, &StartStage, 6, VK_RIGHT, 1},      {4, &StartStage, 3, VK_RIGHT, 4},
    };
    for (const AdjustCase& c : cases) {
        SCOPED_TRACE(c.row * 1000 + c.start);
        MenuCursor = c.row;
        *c.value = c.start;
        Press(c.key);
        EXPECT_EQ(*c.value, c.expected);
    }
    // The title screen applies the music volume every frame.
    BgmVolume = 35;
    Steps(1);
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), 35);
}

// Values a hand-edited settings file leaves off the steps wrap only at the
// named ends: 98 steps to 103 (the next read clamps it), -3 to -8.
TEST_F(FrontEndTest, OptionValuesOffTheStepsWrapOnlyAtTheNamedEnds) {
    MenuDown(2);
    Press(VK_RETURN);
    ASSERT_EQ(GameMode, 3);
    const AdjustCase cases[] = {
        {1, &BgmVolume, 98, VK_RIGHT, 103}, {1, &BgmVolume, 3, VK_LEFT, -2},      {2, &SeVolume, -3, VK_LEFT, -8},
        {2, &SeVolume, 37, VK_RIGHT, 42},   {4, &StartStage, 0, VK_LEFT, -1},     {4, &StartStage, 0, VK_RIGHT, 1},
        {4, &StartStage, 9, VK_RIGHT, 10},  {3, &AutoBombSetting, 5, VK_LEFT, 1},
    };
    for (const AdjustCase& c : cases) {
        SCOPED_TRACE(c.row * 1000 + c.start);
        MenuCursor = c.row;
        *c.value = c.start;
        Press(c.key);
        EXPECT_EQ(*c.value, c.expected);
    }
}

// A hand-edited file may hold any value the reading gives (-2147483647 ..
// 2147483647, read as it stands): stepping past either end holds there
// instead of wrapping round (or, in a sanitizer build, stopping the program),
// and the volume the music gets is worked without overflow: a negative volume
// is silence.
TEST_F(FrontEndTest, OptionValuesAtTheEndsOfTheIntRangeNeverWrap) {
    MenuDown(2);
    Press(VK_RETURN);
    ASSERT_EQ(GameMode, 3);
    constexpr int lowest = -2147483647, highest = 2147483647;
    const AdjustCase cases[] = {
        {2, &SeVolume, lowest, VK_LEFT, lowest},          {2, &SeVolume, lowest + 3, VK_LEFT, lowest},
        {1, &BgmVolume, lowest + 2, VK_LEFT, lowest},     {4, &StartStage, highest, VK_RIGHT, highest},
        {4, &StartStage, highest - 1, VK_RIGHT, highest}, {4, &StartStage, lowest, VK_LEFT, lowest},
        {1, &BgmVolume, highest, VK_RIGHT, highest},
    };
    for (const AdjustCase& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " from " + std::to_string(c.start));
        MenuCursor = c.row;
        *c.value = c.start;
        Press(c.key);
        EXPECT_EQ(*c.value, c.expected);
    }
    // Saved as held, never as the far end of the range.
    StartStage = highest;
    MenuCursor = 4;
    Press(VK_RIGHT);
    Press(VK_ESCAPE);
    EXPECT_EQ(SavedSetting(11), highest);
    // The title's fade-in works the music volume out each frame.
    for (int volume : {-21474837, lowest, lowest - 1}) {
        BgmVolume = volume;
        Steps(1);
        EXPECT_EQ(headless::ChannelVolume(BgmChannel), 0) << volume;
    }
}

TEST_F(FrontEndTest, OptionsAreSavedOnlyWhenTheScreenIsLeft) {
    for (int leaveKey : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(leaveKey);
        TearDown();
        SetUp();
        MenuDown(2);
        Press(VK_RETURN);
        Press(VK_DOWN);
        Press(VK_LEFT);  // music 100 -> 95
        ASSERT_EQ(BgmVolume, 95);
        EXPECT_EQ(SavedSetting(8), 100);
        if (leaveKey == VK_RETURN) MenuCursor = 5;  // the exit row
        Press(leaveKey);
        EXPECT_EQ(GameMode, 0);
        EXPECT_EQ(MenuCursor, 2);
        EXPECT_EQ(SavedSetting(8), 95);
    }
}

struct CaptureCase {
    std::vector<int> held;
    int expected;
};

TEST_F(FrontEndTest, KeyCaptureStoresTheLowestHeldCodeAfterConfirmIsReleased) {
    const CaptureCase cases[] = {
        {{'Q', 'B'}, 'B'},
        {{VK_ESCAPE}, 40},  // Escape backs out of the wait and keeps the old key
        {{'Q', 16}, 16},
    };
    for (const CaptureCase& c : cases) {
        TearDown();
        SetUp();
        MenuDown(2);
        Press(VK_RETURN);  // options
        Press(VK_RETURN);  // row 0: key configuration
        ASSERT_EQ(GameMode, 4);
        Press(VK_DOWN);
        ASSERT_EQ(MenuCursor, 1);

        Engine_SetKey(VK_RETURN, true);
        headless::Step();
        Engine_SetKey('Q', true);  // confirm still held: nothing is taken yet
        headless::Step();
        EXPECT_EQ(KeyBindings[1], 40);
        int prompts = 0;  // "PRESS A KEY", row 800 of the options sheet, while the screen waits
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.tex == OptionsTexture && SourceOf(q).y == 800) ++prompts;
        EXPECT_EQ(prompts, 1);
        Engine_ReleaseAllKeys();
        for (int vk : c.held) Engine_SetKey(vk, true);
        headless::Step();
        Engine_ReleaseAllKeys();
        headless::Step();
        EXPECT_EQ(KeyBindings[1], c.expected);
        EXPECT_EQ(GameMode, 4);

        // The key screen saves nothing; leaving the options does.
        Press(VK_ESCAPE);
        EXPECT_EQ(GameMode, 3);
        EXPECT_EQ(SavedSetting(1), 40);
        Press(VK_ESCAPE);
        EXPECT_EQ(GameMode, 0);
        EXPECT_EQ(SavedSetting(1), c.expected);
    }
}

TEST_F(FrontEndTest, KeyConfigCancelAndConfirmInOneFrameBothAct) {
    MenuDown(2);
    Press(VK_RETURN);  // options
    Press(VK_RETURN);  // key configuration
    ASSERT_EQ(GameMode, 4);
    Engine_SetKey(VK_ESCAPE, true);
    Engine_SetKey(VK_RETURN, true);
    headless::Step();
    EXPECT_EQ(GameMode, 3);  // cancel went back to the options...
    EXPECT_EQ(EasyFlag, 1);  // ...and confirm still started the wait
    for (int latch = 0; latch <= 6; ++latch) EXPECT_EQ(InputFlags[latch], 1.0f) << latch;
}

struct KeyGlyphCase {
    int row;
    int code;
    std::vector<std::array<float, 3>> cells;  // screen x, source x, source y, in drawing order
};

TEST_F(FrontEndTest, KeyPanelDrawsGlyphsMarksAndNames) {
    MenuDown(2);
    Press(VK_RETURN);
    Press(VK_RETURN);
    ASSERT_EQ(GameMode, 4);
    Steps(40);
    ASSERT_EQ(PanelSlideB, 800);
    const KeyGlyphCase cases[] = {
        {0, 38, {{374, 70, 576}, {370, 70, 432}, {390, 70, 396}}},  // mark, then "UP"
        {1, 'K', {{374, 70, 360}}},
        {2, '7', {{374, 142, 252}}},
        {3, 112, {{374, 70, 576}}},  // a function key: the mark only
        {4,
         20,
         {{374, 70, 576},
          {330, 142, 288},
          {350, 70, 288},
          {370, 70, 396},
          {390, 178, 396},
          {410, 106, 360},
          {430, 70, 360}}},  // "CAPSLK"
    };
    for (const KeyGlyphCase& c : cases) KeyBindings[c.row] = c.code;
    headless::Step();
    for (const KeyGlyphCase& c : cases) {
        SCOPED_TRACE(c.row);
        std::vector<std::array<float, 3>> drawn;
        for (const hgeQuad& q : headless::FrameQuads()) {
            if (q.tex != OptionsTexture || std::fabs(q.v[0].y - (100 + 40 * c.row)) > 0.01f) continue;
            if (q.v[0].x < 300 || q.v[0].x > 500) continue;  // labels and option values lie elsewhere
            const SrcRect r = SourceOf(q);
            EXPECT_NEAR(q.v[1].x - q.v[0].x, 36 * 0.8f, 0.01f);
            EXPECT_EQ(q.v[0].col, 0x9BFFFFFFu);
            drawn.push_back({q.v[0].x, std::round(r.x), std::round(r.y)});
        }
        EXPECT_EQ(drawn, c.cells);
    }
}

struct ShownValueCase {
    int bgm, stage;
    std::vector<std::array<float, 3>> bgmCells, stageCells;  // screen x, source x, source y
};

// Values read from a hand-edited file show as read: the sign, every digit,
// three dashes when too long; the start stage centred on its digit's place.
TEST_F(FrontEndTest, OutOfRangeOptionValuesShowAsRead) {
    MenuDown(2);
    Press(VK_RETURN);
    ASSERT_EQ(GameMode, 3);
    Steps(40);
    const float b = static_cast<float>(PanelSlideB);
    const ShownValueCase cases[] = {
        {-50,
         99,
         {{b - 36, 142, 468}, {b - 16, 70, 252}, {b + 4, 70, 216}, {b + 20, 106, 468}},
         {{b - 10, 214, 252}, {b + 10, 214, 252}}},
        {100, 3, {{b - 36, 106, 216}, {b - 16, 70, 216}, {b + 4, 70, 216}, {b + 20, 106, 468}}, {{b, 178, 216}}},
        {-2147483647 - 1,
         123456,
         {{b - 36, 142, 468}, {b - 16, 142, 468}, {b + 4, 142, 468}, {b + 20, 106, 468}},
         {{b - 20, 142, 468}, {b, 142, 468}, {b + 20, 142, 468}}},
        {-5, -7, {{b - 16, 142, 468}, {b + 4, 70, 252}, {b + 20, 106, 468}}, {{b - 10, 142, 468}, {b + 10, 142, 252}}},
    };
    for (const ShownValueCase& c : cases) {
        SCOPED_TRACE(c.bgm);
        BgmVolume = c.bgm;
        StartStage = c.stage;
        EngineInterface->Gfx_BeginScene();
        DrawOptionValues(-1);
        std::vector<std::array<float, 3>> bgm, stage;
        for (const hgeQuad& q : headless::FrameQuads()) {
            if (q.v[1].x <= q.v[0].x) continue;  // the empty cells
            const SrcRect r = SourceOf(q);
            const std::array<float, 3> cell{q.v[0].x, std::round(r.x), std::round(r.y)};
            if (std::fabs(q.v[0].y - 160) < 0.01f) bgm.push_back(cell);
            if (std::fabs(q.v[0].y - 310) < 0.01f) stage.push_back(cell);
        }
        EXPECT_EQ(bgm, c.bgmCells);
        EXPECT_EQ(stage, c.stageCells);
    }
}

// The options screen keeps the key panel parked just left of the screen, some of its names reaching over
// x 0: the frame picture has to go on after it, or those names show on the frame's left panel.
TEST_F(FrontEndTest, FrameCoversThePanelsParkedBesideTheOptions) {
    MenuDown(2);
    Press(VK_RETURN);
    ASSERT_EQ(GameMode, 3);
    Steps(30);
    ASSERT_EQ(PanelSlideB, 400);
    headless::Step();
    const std::vector<hgeQuad>& quads = headless::FrameQuads();
    // The frame is drawn as its two side panels, each 183 wide.
    int frame = -1, lastPanel = -1;
    for (int i = 0; i < static_cast<int>(quads.size()); ++i) {
        const hgeQuad& q = quads[i];
        if (q.tex == OptionsTexture) lastPanel = i;
        if (frame < 0 && std::fabs(q.v[0].z - 0.05f) < 1e-6f && std::fabs(q.v[1].x - q.v[0].x - 183) < 0.01f) frame = i;
    }
    ASSERT_GE(lastPanel, 0);
    EXPECT_GT(frame, lastPanel);
}

}  // namespace
}  // namespace kltest
