// Virtual-key translation and the held-key table of the windowed backend.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include "engine/keymap.h"

namespace {

// Checks how SDL key events become Windows-style virtual-key codes and how a table of held keys
// follows them. A keycode, a scancode and the num lock state go through VirtualKeyFromSdl, and the
// table of cases fixes the code expected for each combination. The later tests feed presses and
// releases to KeyboardState::Event and read the outcome back by virtual key with Held. Each builds
// its own KeyboardState, so no held key leaks from one test to another.
struct KeyCase {
    const char* name;
    int keycode, scancode;
    bool numLock;
    int vk;
};

// Each row gives keycode, scancode, num lock and the expected code. The keycode decides when it
// has a mapping, otherwise the scancode does: 0xE9 on the 2 key yields 50, the code of '2'. Num
// lock is off in just two rows, where keypad 8 and 0 turn into up (38) and insert (45). A key with
// no mapping yields 0.
const KeyCase kKeyCases[] = {
    {"letter a", SDLK_a, SDL_SCANCODE_A, true, 65},
    {"letter z", SDLK_z, SDL_SCANCODE_Z, true, 90},
    // AZERTY: the key in the US Q position produces 'a' and counts as A.
    {"layout letter", SDLK_a, SDL_SCANCODE_Q, true, 65},
    // A Cyrillic letter falls back to the key's US position.
    {"non-latin letter", 0x444, SDL_SCANCODE_A, true, 65},
    {"digit 0", SDLK_0, SDL_SCANCODE_0, true, 48},
    {"digit 9", SDLK_9, SDL_SCANCODE_9, true, 57},
    {"digit by position", 0xE9, SDL_SCANCODE_2, true, 50},
    {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, true, 13},
    {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, true, 13},
    {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true, 27},
    {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, true, 32},
    {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, 8},
    {"tab", SDLK_TAB, SDL_SCANCODE_TAB, true, 9},
    {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, true, 33},
    {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, true, 34},
    {"end", SDLK_END, SDL_SCANCODE_END, true, 35},
    {"home", SDLK_HOME, SDL_SCANCODE_HOME, true, 36},
    {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, true, 37},
    {"up", SDLK_UP, SDL_SCANCODE_UP, true, 38},
    {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, true, 39},
    {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, true, 40},
    {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, true, 45},
    {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, true, 46},
    {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true, 160},
    {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true, 161},
    {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, 162},
    {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, true, 163},
    {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, true, 164},
    {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, true, 165},
    {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, true, 96},
    {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, true, 105},
    {"keypad 8 without num lock", SDLK_KP_8, SDL_SCANCODE_KP_8, false, 38},
    {"keypad 0 without num lock", SDLK_KP_0, SDL_SCANCODE_KP_0, false, 45},
    {"keypad multiply", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, true, 106},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, true, 107},
    {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, true, 109},
    {"keypad point", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, true, 110},
    {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, true, 111},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, true, 112},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, true, 123},
    {"semicolon", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, true, 186},
    {"equals", SDLK_EQUALS, SDL_SCANCODE_EQUALS, true, 187},
    {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, true, 188},
    {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, true, 189},
    {"period", SDLK_PERIOD, SDL_SCANCODE_PERIOD, true, 190},
    {"slash", SDLK_SLASH, SDL_SCANCODE_SLASH, true, 191},
    {"backquote", SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, true, 192},
    {"left bracket", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, true, 219},
    {"backslash", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, true, 220},
    {"right bracket", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, true, 221},
    {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, true, 222},
    {"unmapped", SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, true, 0},
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every bad row by its name.
TEST(Keymap, TranslatesToVirtualKeys) {
    for (const KeyCase& c : kKeyCases) EXPECT_EQ(VirtualKeyFromSdl(c.keycode, c.scancode, c.numLock), c.vk) << c.name;
}

// The generic modifiers 16, 17 and 18 must be accepted although the translation table expects the
// side codes 160 to 165 for those keys. 226 is accepted too, without a row of its own above.
TEST(Keymap, KeyboardVirtualKeysAreThoseSomeKeyGives) {
    for (int vk : {static_cast<int>('A'),
                   static_cast<int>('Z'),
                   static_cast<int>('0'),
                   static_cast<int>('9'),
                   13,
                   16,
                   17,
                   18,
                   27,
                   32,
                   37,
                   40,
                   96,
                   105,
                   112,
                   123,
                   160,
                   165,
                   186,
                   222,
                   226})
        EXPECT_TRUE(IsKeyboardVirtualKey(vk)) << vk;
    // 0 has to be refused because it is the result for an unmapped key. 64 and 124 lie just
    // outside the letters and F12 (123), while -5, 256 and 300 check that numbers beyond a byte
    // get a plain false.
    for (int vk : {-5, 0, 1, 7, 10, 64, 124, 200, 255, 256, 300}) EXPECT_FALSE(IsKeyboardVirtualKey(vk)) << vk;
}

TEST(Keymap, SideCodesHoldTheGenericModifier) {
    // Columns are keycode, scancode and the generic code shared by both sides.
    const int sides[][3] = {{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16}, {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
                            {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},   {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
                            {SDLK_LALT, SDL_SCANCODE_LALT, 18},     {SDLK_RALT, SDL_SCANCODE_RALT, 18}};
    for (const auto& side : sides) {
        // A fresh table for each side, so a modifier left held by one pass cannot satisfy the
        // next.
        KeyboardState keys;
        keys.Event(side[0], side[1], true);
        const int vk = VirtualKeyFromSdl(side[0], side[1]);
        EXPECT_TRUE(keys.Held(side[2])) << vk;
        EXPECT_TRUE(keys.Held(vk));
        // Left shift, for example, translates to 160, and GenericVirtualKey folds that back to 16.
        EXPECT_EQ(GenericVirtualKey(vk), side[2]);
        keys.Event(side[0], side[1], false);
        EXPECT_FALSE(keys.Held(side[2])) << vk;
    }
}

TEST(Keymap, GenericModifierHeldWhileEitherSideIs) {
    KeyboardState keys;
    keys.Event(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
    keys.Event(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true);
    // One side is still down, so 16 must stay held through 161 while 160 is already released.
    keys.Event(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false);
    EXPECT_TRUE(keys.Held(16));
    EXPECT_FALSE(keys.Held(160));
    EXPECT_TRUE(keys.Held(161));
    keys.Event(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false);
    EXPECT_FALSE(keys.Held(16));
}

// Both keys translate to 13. A single flag per code would be cleared by the first release, so the
// state has to account for each physical key: two down, then one, then none.
TEST(Keymap, TwoKeysOnOneCodeReleaseIndependently) {
    KeyboardState keys;
    keys.Event(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    keys.Event(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, true);
    keys.Event(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    EXPECT_TRUE(keys.Held(13));
    keys.Event(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false);
    EXPECT_FALSE(keys.Held(13));
}

TEST(Keymap, RepeatsAndStrayReleasesChangeNothing) {
    KeyboardState keys;
    keys.Event(SDLK_z, SDL_SCANCODE_Z, false);  // released without a press
    EXPECT_FALSE(keys.Held('Z'));
    keys.Event(SDLK_z, SDL_SCANCODE_Z, true);
    // If the repeat counted as a second press, the single release below would leave Z held.
    keys.Event(SDLK_z, SDL_SCANCODE_Z, true);  // auto-repeat
    keys.Event(SDLK_z, SDL_SCANCODE_Z, false);
    EXPECT_FALSE(keys.Held('Z'));
}

TEST(Keymap, ReleaseUndoesThePressWhateverNumLockSaysNow) {
    KeyboardState keys;
    keys.Event(SDLK_KP_8, SDL_SCANCODE_KP_8, true, false);
    EXPECT_TRUE(keys.Held(38));
    // Translated afresh with num lock on, this release would mean 104 and leave 38 stuck. It has
    // to undo the code that the press recorded for the key.
    keys.Event(SDLK_KP_8, SDL_SCANCODE_KP_8, false, true);
    EXPECT_FALSE(keys.Held(38));
    EXPECT_FALSE(keys.Held(104));
}

TEST(Keymap, ClearReleasesEverything) {
    KeyboardState keys;
    keys.Event(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true);
    keys.Event(SDLK_x, SDL_SCANCODE_X, true);
    keys.Clear();
    // Only left ctrl was pressed, so this shows that the generic code is dropped along with its
    // side code.
    EXPECT_FALSE(keys.Held(17));
    EXPECT_FALSE(keys.Held('X'));
    // A release arriving after the clear does not underflow the count.
    keys.Event(SDLK_x, SDL_SCANCODE_X, false);
    // With a count of -1 after the stray release, this press would only bring it back to 0 and X
    // would not read as held.
    keys.Event(SDLK_x, SDL_SCANCODE_X, true);
    EXPECT_TRUE(keys.Held('X'));
}

}  // namespace
