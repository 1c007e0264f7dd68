// The pad's column of the key configuration; see frontend/keyconfig_pad.h.
#include "frontend/keyconfig_pad.h"

#include <cstring>

#include "core/menu_state.h"
#include "core/pad_settings.h"
#include "core/resources.h"
#include "core/state.h"
#include "engine/platform.h"
#include "frontend/options.h"

namespace {

constexpr int KEY_ROWS = 8;
constexpr float CELL = 36.0f;
constexpr float PANEL_SCALE = 0.8f;
// Centre of the column, right of the key names, clear of the frame.
constexpr float COLUMN_CENTRE_FROM_B = -240.0f;
constexpr float LETTER_STEP = 20.0f;

void DrawLetters(const char* text, float centreX, float y, uint32_t colour) {
    const int length = static_cast<int>(std::strlen(text));
    const float left = centreX - LETTER_STEP * (length - 1) / 2.0f - CELL * PANEL_SCALE / 2.0f;
    for (int j = 0; j < length; ++j) {
        const GlyphCell cell = LetterGlyph(text[j] - 'A');
        SharedSprite->SetHotSpot(0, 0);
        SharedSprite->SetZ(0.1f);
        SharedSprite->SetColor(colour);
        SharedSprite->SetTextureRect(static_cast<float>(cell.x), static_cast<float>(cell.y), CELL, CELL);
        SharedSprite->RenderEx(left + LETTER_STEP * j, y, 0, PANEL_SCALE, PANEL_SCALE);
    }
}

}  // namespace

bool PadColumnShown() {
    return PadsConnected() > 0 || SectionInFile ||
           std::memcmp(PadBindings, PAD_BINDING_DEFAULTS, sizeof PadBindings) != 0;
}

void DrawPadColumn() {
    if (!PadColumnShown()) return;
    const float x = static_cast<float>(PanelSlideB) + COLUMN_CENTRE_FROM_B;
    DrawLetters("PAD", x, 62, MENU_FAINT);
    for (int i = 0; i < KEY_ROWS; ++i) {
        // The key's waiting state lives in EasyFlag (frontend/options.cpp).
        const uint32_t colour = EasyFlag && i == MenuCursor ? MENU_WHITE : MENU_FAINT;
        if (const char* name = PadControlName(PadBindings[i])) DrawLetters(name, x, 100.0f + 40.0f * i, colour);
    }
}
