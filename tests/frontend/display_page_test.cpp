// The DISPLAY page of the options, driven by keys through the headless engine.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "core/menu_state.h"
#include "frontend/display_page.h"
#include "frontend/options.h"
#include "support/frontend_fixture.h"

namespace kltest {
namespace {

class DisplayPageTest : public FrontEndTest {
protected:
    void OpenOptions() {
        MenuDown(2);
        Press(VK_RETURN);
        ASSERT_EQ(GameMode, MODE_OPTIONS);
    }
    void OpenPage() {
        OpenOptions();
        Press(VK_UP);  // row 0 wraps to the last row, DISPLAY
        ASSERT_EQ(MenuCursor, 6);
        Press(VK_RETURN);
        ASSERT_EQ(GameMode, MODE_DISPLAY);
    }
    std::string File() const { return dir_.Read(SETTINGS_FILE_NAME); }
};

TEST_F(DisplayPageTest, TheOptionsLastRowOpensThePageWhichSlidesIn) {
    OpenOptions();
    MenuCursor = 5;
    Press(VK_DOWN);
    EXPECT_EQ(MenuCursor, 6);
    Press(VK_DOWN);
    EXPECT_EQ(MenuCursor, 0);
    Press(VK_UP);
    EXPECT_EQ(MenuCursor, 6);
    Press(VK_RETURN);
    EXPECT_EQ(GameMode, MODE_DISPLAY);
    EXPECT_EQ(MenuCursor, 0);
    Steps(60);
    EXPECT_EQ(PanelSlideB, DISPLAY_PAGE_SLIDE);
    // Back on the DISPLAY row, the options panel in its place again.
    Press(VK_ESCAPE);
    EXPECT_EQ(GameMode, MODE_OPTIONS);
    EXPECT_EQ(MenuCursor, 6);
    Steps(60);
    EXPECT_EQ(PanelSlideB, 400);
}

struct StepCase {
    int row;
    int* value;
    int start;
    int key;
    int expected;
};

TEST_F(DisplayPageTest, ValuesStepAndWrapAtBothEnds) {
    OpenPage();
    const StepCase cases[] = {
        {0, &DisplayFullscreen, 0, VK_RIGHT, 1},
        {0, &DisplayFullscreen, 1, VK_RIGHT, 0},
        {1, &DisplayScale, SCALE_FIT_SHARP, VK_RIGHT, SCALE_INTEGER},
        {1, &DisplayScale, SCALE_FIT_SHARP, VK_LEFT, SCALE_FIT_SMOOTH},
        {1, &DisplayScale, SCALE_FIT_SMOOTH, VK_RIGHT, SCALE_FIT_SHARP},
        {2, &DisplayVSync, 0, VK_LEFT, 1},
        {3, &DisplayFrameCounter, 1, VK_RIGHT, 0},
        {4, &ComfortDimming, 0, VK_RIGHT, 25},
        {4, &ComfortDimming, 50, VK_LEFT, 25},
        {4, &ComfortDimming, 0, VK_LEFT, 75},
        {4, &ComfortDimming, 75, VK_RIGHT, 0},
        {4, &ComfortDimming, 30, VK_RIGHT, 55},  // a hand-edited value steps from where it is
        {4, &ComfortDimming, 60, VK_RIGHT, 75},  // and stops at the ends before wrapping
        {4, &ComfortDimming, 10, VK_LEFT, 0},
        {5, &ComfortHitBox, HITBOX_ALWAYS, VK_RIGHT, HITBOX_WHILE_SLOW},
        {5, &ComfortHitBox, HITBOX_WHILE_SLOW, VK_RIGHT, HITBOX_ALWAYS},
        {6, &ComfortFlashes, FLASHES_FULL, VK_LEFT, FLASHES_SOFT},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.row * 1000 + c.start);
        MenuCursor = c.row;
        *c.value = c.start;
        Press(c.key);
        EXPECT_EQ(*c.value, c.expected);
        EXPECT_EQ(GameMode, MODE_DISPLAY);
    }
}

TEST_F(DisplayPageTest, TheEngineFollowsTheWindowScaleAndSyncAtOnce) {
    OpenPage();
    ASSERT_TRUE(EngineInterface->System_GetState(HGE_WINDOWED));
    Press(VK_RIGHT);  // SCREEN: fullscreen
    EXPECT_FALSE(EngineInterface->System_GetState(HGE_WINDOWED));
    Press(VK_DOWN);
    Press(VK_RIGHT);  // SCALE: integer
    EXPECT_EQ(EngineInterface->System_GetState(HGE_SCALEMODE), HGE_SCALE_INTEGER);
    Press(VK_RIGHT);
    EXPECT_EQ(EngineInterface->System_GetState(HGE_SCALEMODE), HGE_SCALE_FIT_SMOOTH);
    Press(VK_DOWN);
    Press(VK_RIGHT);  // VSYNC on
    EXPECT_TRUE(EngineInterface->System_GetState(HGE_VSYNC));
    Steps(2);
    EXPECT_EQ(DisplayFullscreen, 1);  // as the engine has it: nothing for the frame's check to undo
}

// Saved on leaving the page (by cancel or its exit row) in the two sections
// of their own, after the twelve settings, which stay byte for byte.
TEST_F(DisplayPageTest, LeavingSavesTheSectionsAfterTheTwelveKeys) {
    for (int leaveKey : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(leaveKey);
        TearDown();
        SetUp();
        const std::string twelve = File();
        ASSERT_EQ(twelve.find("[Display]"), std::string::npos);
        OpenPage();
        MenuCursor = 4;
        Press(VK_RIGHT);
        Press(VK_RIGHT);  // dimming 50 %
        MenuCursor = 6;
        Press(VK_RIGHT);            // softened flashes
        EXPECT_EQ(File(), twelve);  // nothing saved while on the page
        if (leaveKey == VK_RETURN) {
            Press(VK_DOWN);  // the exit row
            ASSERT_EQ(MenuCursor, 7);
        }
        Press(leaveKey);
        EXPECT_EQ(GameMode, MODE_OPTIONS);
        EXPECT_EQ(File(), twelve +
                              "[Display]\r\nFullscreen=0\r\nScale=0\r\nVSync=0\r\nFrameCounter=0\r\n"
                              "[Comfort]\r\nDimming=50\r\nHitBox=0\r\nFlashes=1\r\n");
    }
}

// Glyph cells (source x, y) of the value drawn on a page row, left to right.
std::vector<std::array<float, 2>> ValueCells(int row) {
    std::vector<std::array<float, 2>> cells;
    for (const hgeQuad& q : headless::FrameQuads()) {
        if (q.tex != OptionsTexture || std::fabs(q.v[0].y - (100 + 40 * row)) > 2) continue;
        if (q.v[0].x >= 640) continue;                                      // the panels parked off to the right
        if (std::fabs(q.v[1].x - q.v[0].x - 36 * 0.75f) > 0.01f) continue;  // the labels are smaller
        const SrcRect r = SourceOf(q);
        cells.push_back({std::round(r.x), std::round(r.y)});
    }
    return cells;
}

TEST_F(DisplayPageTest, ValuesAreSpeltInTheSheetsGlyphs) {
    OpenPage();
    Steps(60);
    ComfortDimming = 50;
    ComfortFlashes = FLASHES_SOFT;
    MenuCursor = 4;
    headless::Step();
    const GlyphCell five = DigitGlyph(5), zero = DigitGlyph(0);
    const std::vector<std::array<float, 2>> fifty = {{static_cast<float>(five.x), static_cast<float>(five.y)},
                                                     {static_cast<float>(zero.x), static_cast<float>(zero.y)},
                                                     {106, 468}};
    EXPECT_EQ(ValueCells(4), fifty);
    std::vector<std::array<float, 2>> soft;
    for (char c : std::string("SOFT")) {
        const GlyphCell g = LetterGlyph(c - 'A');
        soft.push_back({static_cast<float>(g.x), static_cast<float>(g.y)});
    }
    EXPECT_EQ(ValueCells(6), soft);
    // The selected row white, the others faint.
    for (const hgeQuad& q : headless::FrameQuads()) {
        if (q.tex != OptionsTexture || q.v[0].x >= 640) continue;
        if (std::fabs(q.v[0].y - 260) < 5) {
            EXPECT_EQ(q.v[0].col, 0xFFFFFFFFu);
        }
        if (std::fabs(q.v[0].y - 340) < 5) {
            EXPECT_EQ(q.v[0].col, 0x9BFFFFFFu);
        }
    }
}

}  // namespace
}  // namespace kltest
