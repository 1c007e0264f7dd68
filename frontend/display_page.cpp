// The DISPLAY page: a third panel of the options sheet, spelt in its glyphs
// (the sheet has no label strips for it), stepped with the menu latches like
// the options and saved with them when left.
#include "frontend/display_page.h"

#include <cstdio>

#include "core/display_settings.h"
#include "core/input.h"
#include "core/menu_state.h"
#include "core/settings.h"
#include "core/state.h"
#include "frontend/options.h"

namespace {

// A row steps its value between low and high and wraps at both ends; a row
// with names shows the name of its value, the others the value in percent.
struct PageRow {
    const char* label;
    int* value;  // null: the exit row
    int step;
    int low, high;
    const char* const* names;  // by value - low
};

// The page has the play field's width: seven glyphs to a value at most.
const char* const SCREEN_NAMES[] = {"WINDOW", "FULL"};
const char* const SCALE_NAMES[] = {"SHARP", "INTEGER", "SMOOTH"};  // fitted, whole multiples, fitted
const char* const ON_OFF_NAMES[] = {"OFF", "ON"};
const char* const HITBOX_NAMES[] = {"ALWAYS", "SLOW"};
const char* const FLASH_NAMES[] = {"FULL", "SOFT"};

constexpr int PAGE_ROWS = 8;
constexpr int ROW_EXIT = PAGE_ROWS - 1;
const PageRow PAGE[PAGE_ROWS] = {
    {"SCREEN", &DisplayFullscreen, 1, 0, 1, SCREEN_NAMES},
    {"SCALE", &DisplayScale, 1, SCALE_FIT_SHARP, SCALE_FIT_SMOOTH, SCALE_NAMES},
    {"VSYNC", &DisplayVSync, 1, 0, 1, ON_OFF_NAMES},
    {"FPS", &DisplayFrameCounter, 1, 0, 1, ON_OFF_NAMES},
    {"DIMMING", &ComfortDimming, DIMMING_STEP, 0, DIMMING_MOST, nullptr},
    {"HITBOX", &ComfortHitBox, 1, HITBOX_ALWAYS, HITBOX_WHILE_SLOW, HITBOX_NAMES},
    {"FLASHES", &ComfortFlashes, 1, FLASHES_FULL, FLASHES_SOFT, FLASH_NAMES},
    {"EXIT", nullptr, 0, 0, 0, nullptr},
};

// Place of the page's columns while it is shown (PanelSlideB at DISPLAY_PAGE_SLIDE).
constexpr float LABEL_X = 200, VALUE_X = 302, TOP_Y = 100, ROW_SPACING = 40;
constexpr float VALUE_SCALE = 0.75f;
// Centred on the row as the options' values are (36 x 0.8 high).
constexpr float VALUE_GLYPH_DROP = 36 * (0.8f - VALUE_SCALE) / 2;

int Clamped(const PageRow& r, int v) { return v < r.low ? r.low : v > r.high ? r.high : v; }

void Step(int row, int direction) {
    if (row < 0 || row >= PAGE_ROWS || !PAGE[row].value) return;
    const PageRow& r = PAGE[row];
    int& v = *r.value;
    if (direction < 0)
        v = v <= r.low ? r.high : Clamped(r, v - r.step);
    else
        v = v >= r.high ? r.low : Clamped(r, v + r.step);
    ApplyDisplaySettings();
}

void DrawValue(const PageRow& r, float x, float y, uint32_t colour) {
    const int v = Clamped(r, *r.value);
    if (r.names) {
        DrawGlyphText(r.names[v - r.low], x, y, VALUE_SCALE, colour);
        return;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%d%%", v);
    DrawGlyphText(text, x, y, VALUE_SCALE, colour);
}

void LeavePage() {
    GameMode = MODE_OPTIONS;
    MenuCursor = OPTIONS_ROW_DISPLAY;
    CursorY = 0;
    SaveSettings();
}

}  // namespace

void DrawDisplayPage(int selectedRow) {
    const float p = static_cast<float>(PanelSlideB - DISPLAY_PAGE_SLIDE);
    for (int i = 0; i < PAGE_ROWS; ++i) {
        const PageRow& r = PAGE[i];
        const float y = TOP_Y + ROW_SPACING * i;
        const uint32_t colour = i == selectedRow ? MENU_WHITE : MENU_FAINT;
        DrawGlyphText(r.label, p + LABEL_X, y + LABEL_GLYPH_DROP, LABEL_GLYPH_SCALE, colour);
        if (r.value) DrawValue(r, p + VALUE_X, y + VALUE_GLYPH_DROP, colour);
    }
}

void DisplayPageFrame() {
    // The panels it slid past, parked beside it as the key screen parks the options.
    DrawKeyPanel();
    DrawOptionLabels(-1);
    DrawOptionValues(-1);

    if (GameWindowInFront()) {
        if (MenuPress(LATCH_DOWN)) MenuCursor = MenuCursor >= PAGE_ROWS - 1 ? 0 : MenuCursor + 1;
        if (MenuPress(LATCH_UP)) MenuCursor = MenuCursor <= 0 ? PAGE_ROWS - 1 : MenuCursor - 1;
        if (MenuPress(LATCH_LEFT)) Step(MenuCursor, -1);
        if (MenuPress(LATCH_RIGHT)) Step(MenuCursor, +1);
    }

    DrawDisplayPage(MenuCursor);

    if (!GameWindowInFront()) return;
    const bool cancel = MenuPress(LATCH_CANCEL);
    const bool confirm = MenuPress(LATCH_CONFIRM);
    if (cancel || (confirm && MenuCursor == ROW_EXIT)) LeavePage();
}
