// Options screen (volumes, automatic Bomb, start stage, the way to the
// DISPLAY page) and key configuration, panels of the options sheet sliding
// with PanelSlideB.
#include "frontend/options.h"

#include "core/input.h"
#include "core/menu_state.h"
#include "core/pad_settings.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/state.h"
#include "engine/platform.h"
#include "frontend/display_page.h"
#include "frontend/keyconfig_pad.h"

namespace {

constexpr int OPTION_ROWS = 7;
constexpr int LABEL_PICTURES = 6;  // rows drawn from the sheet's label strips
constexpr int ROW_KEYS = 0;
constexpr int ROW_EXIT = 5;
constexpr int ROW_DISPLAY = OPTIONS_ROW_DISPLAY;
constexpr int KEY_ROWS = 8;
constexpr float CELL = 36.0f;
constexpr float PANEL_SCALE = 0.8f;
constexpr int HIGHEST_KEY_CODE = 221;
constexpr int ESCAPE_KEY_CODE = 27;

// The key configuration waits for a key in the EasyFlag byte; the difficulty
// select clears it before any game.
int& WaitingForKey = EasyFlag;

void DrawCell(float srcX, float srcY, float w, float h, float x, float y, uint32_t colour) {
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetZ(0.1f);
    SharedSprite->SetColor(colour);
    SharedSprite->SetTextureRect(srcX, srcY, w, h);
    SharedSprite->RenderEx(x, y, 0, PANEL_SCALE, PANEL_SCALE);
}
void DrawGlyph(GlyphCell cell, float x, float y, uint32_t colour) {
    DrawCell(cell.x, cell.y, CELL, CELL, x, y, colour);
}

// Adjustable rows: a step that wraps only at the named end values (left on
// low gives high, right on high gives low). A value a hand-edited settings
// file put outside the range just steps (held at the ends of what the file
// can hold, never wrapping round); the automatic Bomb toggles between on (1) and off
// (anything else).
struct AdjustableRow {
    int* value;
    int step;  // 0: a toggle
    int low, high;
};
const AdjustableRow ADJUSTABLE_ROWS[OPTION_ROWS] = {
    {nullptr, 0, 0, 0},     {&BgmVolume, 5, 0, 100}, {&SeVolume, 5, 0, 100}, {&AutoBombSetting, 0, 0, 1},
    {&StartStage, 1, 1, 6}, {nullptr, 0, 0, 0},      {nullptr, 0, 0, 0},
};

void Adjust(int row, int direction) {
    if (row < 0 || row >= OPTION_ROWS || !ADJUSTABLE_ROWS[row].value) return;
    const AdjustableRow& r = ADJUSTABLE_ROWS[row];
    int& v = *r.value;
    if (r.step == 0)
        v = v == r.high ? r.low : r.high;
    else if (direction < 0)
        v = v == r.low ? r.high : SaturatingAdd(v, -r.step);
    else
        v = v == r.high ? r.low : SaturatingAdd(v, r.step);
}

// A value read from a hand-edited file may be out of range: it is shown as
// read, sign included, and one too long for the row reads as three dashes.
constexpr int MAX_SHOWN_GLYPHS = 4;

int NumberGlyphs(int value, GlyphCell (&cells)[MAX_SHOWN_GLYPHS]) {
    if (value < -999 || value > 9999) {
        for (int i = 0; i < 3; ++i) cells[i] = MINUS_GLYPH_CELL;
        return 3;
    }
    int n = 0;
    if (value < 0) cells[n++] = MINUS_GLYPH_CELL;
    const int magnitude = value < 0 ? -value : value;
    int digits = 1;
    for (int rest = magnitude / 10; rest > 0; rest /= 10) ++digits;
    for (int i = digits - 1, rest = magnitude; i >= 0; --i, rest /= 10) cells[n + i] = DigitGlyph(rest % 10);
    return n + digits;
}

void DrawVolume(int volume, float y, uint32_t colour) {
    const float b = static_cast<float>(PanelSlideB);
    GlyphCell cells[MAX_SHOWN_GLYPHS];
    const int n = NumberGlyphs(volume, cells);
    const int slots = n > 3 ? n : 3;
    for (int i = 0; i < slots; ++i) {
        const float x = b + 24 + 20.0f * i - 20.0f * n;
        if (i < n)
            DrawGlyph(cells[i], x, y, colour);
        else
            DrawCell(0, 0, 0, 0, x, y, colour);
    }
    DrawCell(PERCENT_GLYPH_CELL.x, PERCENT_GLYPH_CELL.y, CELL, CELL, b + 20, y, colour);
}

// Centred on the single digit's place.
void DrawStartStage(int stage, float y, uint32_t colour) {
    const float b = static_cast<float>(PanelSlideB);
    GlyphCell cells[MAX_SHOWN_GLYPHS];
    const int n = NumberGlyphs(stage, cells);
    for (int i = 0; i < n; ++i) DrawGlyph(cells[i], b + 20.0f * i - 10.0f * (n - 1), y, colour);
}

uint32_t RowColour(int row, int selectedRow) { return row == selectedRow ? MENU_WHITE : MENU_FAINT; }

void LeaveOptions() {
    GameMode = MODE_TITLE;
    MenuCursor = 2;
    CursorY = 0;
    SaveSettings();
}

void StopWaiting() {
    WaitingForKey = 0;
    HoldLatches(0, LATCH_RIGHT);
}

void CaptureKey() {
    if (InputFlags[LATCH_CONFIRM] != 0.0f) return;  // the confirm key must be released first
    // A pad button binds the pad, not the key it stands for.
    if (const int control = PadControlHeld(); control >= 0) {
        PadBindings[MenuCursor] = control;
        StopWaiting();
        return;
    }
    // Escape backs out of the wait, as in every other menu, and keeps the old key.
    if (EngineInterface->Input_GetKeyState(ESCAPE_KEY_CODE)) {
        StopWaiting();
        return;
    }
    for (int code = 0; code <= HIGHEST_KEY_CODE; ++code) {
        if (!EngineInterface->Input_GetKeyState(code)) continue;
        KeyBindings[MenuCursor] = code;
        StopWaiting();
        return;
    }
}

struct NamedKey {
    int code;
    const char* name;
};
constexpr NamedKey KEY_NAMES[] = {
    {9, "TAB"},     {13, "ENTER"}, {16, "SHIFT"}, {17, "CTRL"},  {18, "ALT"},  {19, "PAUSE"},
    {20, "CAPSLK"}, {37, "LEFT"},  {38, "UP"},    {39, "RIGHT"}, {40, "DOWN"},
};

}  // namespace

GlyphCell DigitGlyph(int d) { return {70 + 36 * (d % 5), 216 + 36 * (d / 5)}; }
GlyphCell LetterGlyph(int k) { return {70 + 36 * (k % 5), 288 + 36 * (k / 5)}; }

const char* KeyName(int code) {
    for (const NamedKey& k : KEY_NAMES)
        if (k.code == code) return k.name;
    return nullptr;
}

void DrawGlyphText(const char* text, float x, float y, float scale, uint32_t colour) {
    const float pitch = GLYPH_PITCH * scale;
    for (int i = 0; text[i]; ++i, x += pitch) {
        const char c = text[i];
        GlyphCell cell;
        if (c >= 'A' && c <= 'Z')
            cell = LetterGlyph(c - 'A');
        else if (c >= '0' && c <= '9')
            cell = DigitGlyph(c - '0');
        else if (c == '%')
            cell = PERCENT_GLYPH_CELL;
        else if (c == '-')
            cell = MINUS_GLYPH_CELL;
        else
            continue;
        SharedSprite->SetHotSpot(0, 0);
        SharedSprite->SetZ(0.1f);
        SharedSprite->SetColor(colour);
        SharedSprite->SetTextureRect(static_cast<float>(cell.x), static_cast<float>(cell.y), CELL, CELL);
        SharedSprite->RenderEx(x, y, 0, scale, scale);
    }
}

void DrawOptionLabels(int selectedRow) {
    const float b = static_cast<float>(PanelSlideB);
    for (int i = 0; i < LABEL_PICTURES; ++i)
        DrawCell(0, CELL * i, 320, CELL, b - 246, 110.0f + 50.0f * i, RowColour(i, selectedRow));
    // The sheet has no strip for it: spelt in glyphs the size of the strips' words, and only while the
    // panel has it on screen (the title parks the panel just out of sight to the left, key
    // configuration just past the right edge).
    const char* const display = "DISPLAY";
    const float x = b + LABEL_TEXT_X;
    if (x + 7 * GLYPH_PITCH * LABEL_GLYPH_SCALE <= 0 || x >= 640) return;
    DrawGlyphText(display, x, 110.0f + 50.0f * ROW_DISPLAY + LABEL_GLYPH_DROP, LABEL_GLYPH_SCALE,
                  RowColour(ROW_DISPLAY, selectedRow));
}

void DrawOptionValues(int selectedRow) {
    const float b = static_cast<float>(PanelSlideB);
    DrawVolume(BgmVolume, 160, RowColour(1, selectedRow));
    DrawVolume(SeVolume, 210, RowColour(2, selectedRow));

    const uint32_t bombColour = RowColour(3, selectedRow);
    if (AutoBombSetting == 1) {
        DrawGlyph(LetterGlyph('O' - 'A'), b - 10, 260, bombColour);
        DrawGlyph(LetterGlyph('N' - 'A'), b + 10, 260, bombColour);
    } else {
        DrawGlyph(LetterGlyph('O' - 'A'), b - 20, 260, bombColour);
        DrawGlyph(LetterGlyph('F' - 'A'), b, 260, bombColour);
        DrawGlyph(LetterGlyph('F' - 'A'), b + 20, 260, bombColour);
    }

    DrawStartStage(StartStage, 310, RowColour(4, selectedRow));
}

void DrawKeyPanel() {
    const float b = static_cast<float>(PanelSlideB);
    for (int i = 0; i < KEY_ROWS; ++i) {
        const float y = 100.0f + 40.0f * i;
        const uint32_t colour = WaitingForKey && i == MenuCursor ? MENU_WHITE : MENU_FAINT;
        const int c = KeyBindings[i];
        if (c >= 'A' && c <= 'Z') {
            DrawGlyph(LetterGlyph(c - 'A'), b - 426, y, colour);
        } else if (c >= '0' && c <= '9') {
            DrawGlyph(DigitGlyph(c - '0'), b - 426, y, colour);
        } else {
            DrawGlyph(NO_GLYPH_CELL, b - 426, y, colour);
            if (const char* name = KeyName(c)) {
                int length = 0;
                while (name[length]) ++length;
                for (int j = 0; j < length; ++j)
                    DrawGlyph(LetterGlyph(name[j] - 'A'), b - 410 - 10.0f * length + 20.0f * j, y, colour);
            }
        }
    }
    for (int i = 0; i < KEY_ROWS; ++i)
        DrawCell(0, 504 + CELL * i, 320, CELL, b - 666, 100.0f + 40.0f * i, RowColour(i, MenuCursor));
}

void OptionsFrame() {
    DrawKeyPanel();
    // On the way back from the DISPLAY page.
    if (PanelSlideB > DISPLAY_PAGE_SLIDE - 400) DrawDisplayPage(-1);

    SharedSprite->SetZ(0.1f);
    if (GameWindowInFront()) {
        if (MenuPress(LATCH_DOWN)) MenuCursor = MenuCursor >= OPTION_ROWS - 1 ? 0 : MenuCursor + 1;
        if (MenuPress(LATCH_UP)) MenuCursor = MenuCursor <= 0 ? OPTION_ROWS - 1 : MenuCursor - 1;
        if (MenuPress(LATCH_LEFT)) Adjust(MenuCursor, -1);
        if (MenuPress(LATCH_RIGHT)) Adjust(MenuCursor, +1);
    }

    DrawOptionLabels(MenuCursor);
    DrawOptionValues(MenuCursor);

    if (!GameWindowInFront()) return;
    if (MenuPress(LATCH_CANCEL)) LeaveOptions();
    if (MenuPress(LATCH_CONFIRM)) {
        if (MenuCursor == ROW_EXIT) {
            LeaveOptions();
        } else if (MenuCursor == ROW_KEYS) {
            GameMode = MODE_KEYS;
            MenuCursor = 0;
            CursorY = 0;
        } else if (MenuCursor == ROW_DISPLAY) {
            GameMode = MODE_DISPLAY;
            MenuCursor = 0;
            CursorY = 0;
        }
    }
}

void KeyConfigFrame() {
    DrawOptionLabels(-1);
    DrawOptionValues(-1);

    SharedSprite->SetZ(0.1f);
    if (GameWindowInFront() && !WaitingForKey) {
        if (MenuPress(LATCH_DOWN)) MenuCursor = MenuCursor >= KEY_ROWS - 1 ? 0 : MenuCursor + 1;
        if (MenuPress(LATCH_UP)) MenuCursor = MenuCursor <= 0 ? KEY_ROWS - 1 : MenuCursor - 1;
    }

    // Drawn before the panel, which then sets every field of the shared sprite as before.
    if (WaitingForKey) DrawCell(0, 800, 320, 32, static_cast<float>(PanelSlideB) - 592, 62, MENU_WHITE);
    DrawKeyPanel();
    DrawPadColumn();

    if (!GameWindowInFront()) return;
    if (!WaitingForKey) {
        if (MenuPress(LATCH_CANCEL)) {
            GameMode = MODE_OPTIONS;
            MenuCursor = 0;
            CursorY = 0;
        }
        if (MenuPress(LATCH_CONFIRM)) {
            HoldLatches(0, LATCH_RIGHT);
            WaitingForKey = 1;
        }
    } else {
        CaptureKey();
    }
}
