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
// The panel's window between the frame's side panels leaves no room for a
// column of its own beside the key names: the button's name goes under the
// key's, in letters of a little more than half their size.
constexpr float SCALE = 0.5f;
constexpr float LETTER_STEP = 12.0f;
constexpr float CENTRE_FROM_B = -406.0f;  // where the key names centre
constexpr float BELOW_KEY = 25.0f;
// Pale blue sets the buttons apart from the keys: faint, and bright while the
// row waits for a press.
constexpr uint32_t PAD_FAINT = 0x9BA0C8FF;
constexpr uint32_t PAD_BRIGHT = 0xFFA0C8FF;

void DrawLetters(const char* text, float centreX, float y, uint32_t colour) {
    const int length = static_cast<int>(std::strlen(text));
    const float left = centreX - LETTER_STEP * (length - 1) / 2.0f - CELL * SCALE / 2.0f;
    for (int j = 0; j < length; ++j) {
        const GlyphCell cell = LetterGlyph(text[j] - 'A');
        SharedSprite->SetHotSpot(0, 0);
        SharedSprite->SetZ(0.1f);
        SharedSprite->SetColor(colour);
        SharedSprite->SetTextureRect(static_cast<float>(cell.x), static_cast<float>(cell.y), CELL, CELL);
        SharedSprite->RenderEx(left + LETTER_STEP * j, y, 0, SCALE, SCALE);
    }
}

}  // namespace

bool PadColumnShown() {
    return PadsConnected() > 0 || SectionInFile ||
           std::memcmp(PadBindings, PAD_BINDING_DEFAULTS, sizeof PadBindings) != 0;
}

void DrawPadColumn() {
    if (!PadColumnShown()) return;
    const float x = static_cast<float>(PanelSlideB) + CENTRE_FROM_B;
    for (int i = 0; i < KEY_ROWS; ++i) {
        // The key's waiting state lives in EasyFlag (frontend/options.cpp).
        const uint32_t colour = EasyFlag && i == MenuCursor ? PAD_BRIGHT : PAD_FAINT;
        if (const char* name = PadControlName(PadBindings[i]))
            DrawLetters(name, x, 100.0f + 40.0f * i + BELOW_KEY, colour);
    }
}
