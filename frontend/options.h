// Options screen (volumes, automatic Bomb, start stage) and key configuration.
#pragma once

#include <cstdint>

// The options row that opens the DISPLAY page.
constexpr int OPTIONS_ROW_DISPLAY = 6;

// Screens of GameMode 3 and 4.
void OptionsFrame();
void KeyConfigFrame();

// Panels also drawn, faint, by the neighbouring screens. selectedRow is the
// options row drawn white (-1: all faint).
void DrawOptionLabels(int selectedRow);
void DrawOptionValues(int selectedRow);
void DrawKeyPanel();

// Source rectangle of a key's glyph cells (digits, letters, the mark cell).
struct GlyphCell {
    int x, y;
};
GlyphCell DigitGlyph(int d);
GlyphCell LetterGlyph(int k);
constexpr GlyphCell NO_GLYPH_CELL = {70, 576};
constexpr GlyphCell PERCENT_GLYPH_CELL = {106, 468};
constexpr GlyphCell MINUS_GLYPH_CELL = {142, 468};
// Glyphs are set this many sheet pixels apart (20 on the screen at 0.8).
constexpr float GLYPH_PITCH = 25.0f;
// Words spelt in glyphs where the sheet has no label strip: letters, digits,
// '%' and '-' (anything else is a space), the first cell's left edge at x.
void DrawGlyphText(const char* text, float x, float y, float scale, uint32_t colour);
// Glyph words standing for a label strip: their size and place beside the strips' words.
constexpr float LABEL_GLYPH_SCALE = 0.5f;
constexpr float LABEL_TEXT_X = -246.0f + 110 * 0.8f - 4 * LABEL_GLYPH_SCALE;  // the ink, not the cell, lines up
constexpr float LABEL_GLYPH_DROP = (36 * 0.8f - 36 * LABEL_GLYPH_SCALE) / 2;
// Letters of the key's name, or null when the key has none.
const char* KeyName(int code);
