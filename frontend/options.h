// Options screen (volumes, automatic Bomb, start stage) and key configuration.
#pragma once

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
// Letters of the key's name, or null when the key has none.
const char* KeyName(int code);
