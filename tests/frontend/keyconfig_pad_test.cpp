// The key configuration's pad column: hidden for a keyboard player (no pad,
// no pad bindings of the settings file's own), shown once the file keeps pad
// bindings: under each key's name, the name of its pad button in half-size
// pale blue letters, bright on the row waiting for a press.
#include "core/menu_state.h"
#include "core/pad_settings.h"
#include "frontend/options.h"
#include "support/frontend_fixture.h"

#include <cstring>

namespace kltest {
namespace {

struct DrawnCell {
    float x, srcX, srcY;
    uint32_t colour;
    bool operator==(const DrawnCell& o) const {
        return std::fabs(x - o.x) < 0.01f && srcX == o.srcX && srcY == o.srcY && colour == o.colour;
    }
};

class KeyConfigPadColumn : public FrontEndTest {
protected:
    void OpenKeyConfig() {
        MenuDown(2);
        Press(VK_RETURN);
        Press(VK_RETURN);
        ASSERT_EQ(GameMode, 4);
        Steps(40);
        ASSERT_EQ(PanelSlideB, 800);
    }
    // Cells of the options sheet drawn at half scale (18 pixels wide) on the
    // line at y; every other cell of the panels is wider.
    static std::vector<DrawnCell> SmallCellsAt(float y) {
        std::vector<DrawnCell> cells;
        for (const hgeQuad& q : headless::FrameQuads()) {
            if (q.tex != OptionsTexture || std::fabs(q.v[0].y - y) > 0.01f) continue;
            if (std::fabs(q.v[1].x - q.v[0].x - 18) > 0.01f) continue;
            const SrcRect r = SourceOf(q);
            cells.push_back({q.v[0].x, std::round(r.x), std::round(r.y), q.v[0].col});
        }
        return cells;
    }
    static int SmallCells() {
        int n = 0;
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.tex == OptionsTexture && std::fabs(q.v[1].x - q.v[0].x - 18) < 0.01f) ++n;
        return n;
    }
};

TEST_F(KeyConfigPadColumn, AKeyboardPlayerSeesNoPadColumn) {
    OpenKeyConfig();
    headless::Step();
    EXPECT_EQ(SmallCells(), 0);
}

// Row i's button sits 25 pixels under its key, at y 125 + 40 i, its letters
// 12 pixels apart and centred on x 394 (B - 406, the key names' centre), a
// cell 18 wide: one letter starts at 385, two at 379, four at 367.
TEST_F(KeyConfigPadColumn, ShowsEachBindingsButtonOnceTheFileKeepsPadBindings) {
    OpenKeyConfig();
    PadBindings[4] = PAD_RB;  // the shot
    headless::Step();
    const uint32_t faint = 0x9BA0C8FF;  // pale blue
    struct {
        int row;
        std::vector<DrawnCell> cells;
    } const rows[] = {
        {0, {{379, 70, 432, faint}, {391, 70, 396, faint}}},                                                   // UP
        {2, {{367, 106, 360, faint}, {379, 214, 288, faint}, {391, 70, 324, faint}, {403, 214, 396, faint}}},  // LEFT
        {4, {{379, 142, 396, faint}, {391, 106, 288, faint}}},                                                 // RB
        {5, {{385, 178, 432, faint}}},                                                                         // X
        {6, {{385, 106, 288, faint}}},                                                                         // B
    };
    for (const auto& r : rows) EXPECT_EQ(SmallCellsAt(125.0f + 40.0f * r.row), r.cells) << r.row;
}

TEST_F(KeyConfigPadColumn, TheRowWaitingForAPressIsWhite) {
    SectionInFile = true;  // a [Pad] section read from the file, defaults or not
    OpenKeyConfig();
    Press(VK_DOWN);  // two rows down: left
    Press(VK_DOWN);
    Press(VK_RETURN);
    ASSERT_EQ(EasyFlag, 1);
    const std::vector<DrawnCell> left = SmallCellsAt(205);
    ASSERT_EQ(left.size(), 4u);
    for (const DrawnCell& c : left) EXPECT_EQ(c.colour, 0xFFA0C8FFu);
    for (const DrawnCell& c : SmallCellsAt(125)) EXPECT_EQ(c.colour, 0x9BA0C8FFu);
}

}  // namespace
}  // namespace kltest
