// The key configuration's pad column: hidden for a keyboard player (no pad,
// no pad bindings of the settings file's own), shown beside the keys once the
// file keeps pad bindings, a pad button's name per row.
#include "core/menu_state.h"
#include "core/pad_settings.h"
#include "frontend/options.h"
#include "support/frontend_fixture.h"

#include <array>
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
    // Glyph cells of the options sheet drawn on screen right of the key names
    // (x 480..640) on the line at y; the option labels parked beside them are wider.
    static std::vector<DrawnCell> ColumnAt(float y) {
        std::vector<DrawnCell> cells;
        for (const hgeQuad& q : headless::FrameQuads()) {
            if (q.tex != OptionsTexture || std::fabs(q.v[0].y - y) > 0.01f || q.v[0].x < 480 || q.v[0].x >= 640)
                continue;
            if (std::fabs(q.v[1].x - q.v[0].x - 36 * 0.8f) > 0.01f) continue;
            const SrcRect r = SourceOf(q);
            cells.push_back({q.v[0].x, std::round(r.x), std::round(r.y), q.v[0].col});
        }
        return cells;
    }
};

TEST_F(KeyConfigPadColumn, AKeyboardPlayerSeesNoPadColumn) {
    OpenKeyConfig();
    headless::Step();
    EXPECT_TRUE(ColumnAt(62).empty());
    for (int row = 0; row < 8; ++row) EXPECT_TRUE(ColumnAt(100.0f + 40.0f * row).empty()) << row;
}

// Letters are 20 pixels apart, centred on x 560 (B - 240): a cell is 36 x 0.8
// = 28.8 wide, so one letter starts at 545.6, two at 535.6, three at 525.6.
TEST_F(KeyConfigPadColumn, ShowsEachBindingsButtonOnceTheFileKeepsPadBindings) {
    OpenKeyConfig();
    PadBindings[4] = PAD_RB;  // the shot
    headless::Step();
    const uint32_t faint = 0x9BFFFFFF;
    // "PAD" over the column.
    EXPECT_EQ(ColumnAt(62), (std::vector<DrawnCell>{{525.6f, 70, 396, faint}, {545.6f, 70, 288, faint},
                                                    {565.6f, 178, 288, faint}}));
    struct {
        int row;
        std::vector<DrawnCell> cells;
    } const rows[] = {
        {0, {{535.6f, 70, 432, faint}, {555.6f, 70, 396, faint}}},    // UP
        {4, {{535.6f, 142, 396, faint}, {555.6f, 106, 288, faint}}},  // RB
        {5, {{545.6f, 178, 432, faint}}},                             // X
        {6, {{545.6f, 106, 288, faint}}},                             // B
    };
    for (const auto& r : rows) EXPECT_EQ(ColumnAt(100.0f + 40.0f * r.row), r.cells) << r.row;
}

TEST_F(KeyConfigPadColumn, TheRowWaitingForAPressIsWhite) {
    SectionInFile = true;  // a [Pad] section read from the file, defaults or not
    OpenKeyConfig();
    Press(VK_DOWN);  // rapid fire: two rows down from the first
    Press(VK_DOWN);
    Press(VK_RETURN);
    ASSERT_EQ(EasyFlag, 1);
    const std::vector<DrawnCell> left = ColumnAt(180);  // row 2, LEFT
    ASSERT_EQ(left.size(), 4u);
    for (const DrawnCell& c : left) EXPECT_EQ(c.colour, 0xFFFFFFFFu);
    for (const DrawnCell& c : ColumnAt(100)) EXPECT_EQ(c.colour, 0x9BFFFFFFu);
}

}  // namespace
}  // namespace kltest
