// SDL key to Windows virtual-key translation and the held-key table.
#include "engine/keymap.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <cstring>

namespace {

// Turns SDL keys into Windows virtual-key codes by searching constant tables, and tracks which
// codes are held. A press is translated once and its code stored under the key's scancode; the
// release takes that stored code back instead of translating again, so the counts of held keys per
// code rise and fall in pairs. Queries about held keys read the counts alone. The translation and
// the test for codes a keyboard can give read the same tables, so a new table entry reaches both.
struct KeycodeVk {
    int keycode;
    uint8_t vk;
};

// Keys whose code does not depend on the layout, plus the US punctuation.
// Four keys a line.
// clang-format off
constexpr KeycodeVk kKeycodeTable[] = {
    {SDLK_BACKSPACE, 8},    {SDLK_TAB, 9},          {SDLK_RETURN, 13},      {SDLK_KP_ENTER, 13},
    {SDLK_RETURN2, 13},     {SDLK_PAUSE, 19},       {SDLK_CAPSLOCK, 20},    {SDLK_ESCAPE, 27},
    {SDLK_SPACE, 32},       {SDLK_PAGEUP, 33},      {SDLK_PAGEDOWN, 34},    {SDLK_END, 35},
    {SDLK_HOME, 36},        {SDLK_LEFT, 37},        {SDLK_UP, 38},          {SDLK_RIGHT, 39},
    {SDLK_DOWN, 40},        {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45},      {SDLK_DELETE, 46},
    {SDLK_LGUI, 91},        {SDLK_RGUI, 92},        {SDLK_APPLICATION, 93}, {SDLK_KP_MULTIPLY, 106},
    {SDLK_KP_PLUS, 107},    {SDLK_KP_MINUS, 109},   {SDLK_KP_DIVIDE, 111},  {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145}, {SDLK_LSHIFT, 160},     {SDLK_RSHIFT, 161},     {SDLK_LCTRL, 162},
    {SDLK_RCTRL, 163},      {SDLK_LALT, 164},       {SDLK_RALT, 165},       {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},     {SDLK_PLUS, 187},       {SDLK_COMMA, 188},      {SDLK_MINUS, 189},
    {SDLK_PERIOD, 190},     {SDLK_SLASH, 191},      {SDLK_BACKQUOTE, 192},  {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220},  {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};
// clang-format on

// Keypad digits and point: with Num Lock on, then off.
struct KeypadVk {
    int keycode;
    uint8_t on, off;
};
// The off codes are also those of the navigation keys above: keypad 4 and the left arrow both give
// 37.
constexpr KeypadVk kKeypadTable[] = {
    {SDLK_KP_0, 96, 45},  {SDLK_KP_1, 97, 35},  {SDLK_KP_2, 98, 40},       {SDLK_KP_3, 99, 34},
    {SDLK_KP_4, 100, 37}, {SDLK_KP_5, 101, 12}, {SDLK_KP_6, 102, 39},      {SDLK_KP_7, 103, 36},
    {SDLK_KP_8, 104, 38}, {SDLK_KP_9, 105, 33}, {SDLK_KP_PERIOD, 110, 46},
};

// Physical US positions, for layouts whose keys produce other characters.
struct ScancodeVk {
    int scancode;
    uint8_t vk;
};
constexpr ScancodeVk kScancodeTable[] = {
    {SDL_SCANCODE_SEMICOLON, 186},    {SDL_SCANCODE_EQUALS, 187},      {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},        {SDL_SCANCODE_PERIOD, 190},      {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},        {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},  {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

}  // namespace

// The keycode is tried first and the position last: keycode 233 (é) on SDL_SCANCODE_2 matches no
// table and becomes '1' + 1 = '2', code 50.
int VirtualKeyFromSdl(int keycode, int scancode, bool numLock) {
    if (keycode >= 'a' && keycode <= 'z') return keycode - 'a' + 'A';
    if (keycode >= '0' && keycode <= '9') return keycode;
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return 112 + (keycode - SDLK_F1);
    for (const KeycodeVk& e : kKeycodeTable)
        if (e.keycode == keycode) return e.vk;
    for (const KeypadVk& e : kKeypadTable)
        if (e.keycode == keycode) return numLock ? e.on : e.off;

    // The layout put something else on the key: name it by its position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    // SDL's scancode for 0 comes after 9, not before 1, so it lies outside the range above.
    if (scancode == SDL_SCANCODE_0) return '0';
    for (const ScancodeVk& e : kScancodeTable)
        if (e.scancode == scancode) return e.vk;
    return 0;
}

bool IsKeyboardVirtualKey(int vk) {
    // VirtualKeyFromSdl computes these ranges instead of listing them in a table, so a change
    // there must be repeated here.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || (vk >= 112 && vk <= 123)) return true;
    if (vk >= 16 && vk <= 18) return true;
    for (const KeycodeVk& e : kKeycodeTable)
        if (e.vk == vk) return true;
    for (const KeypadVk& e : kKeypadTable)
        if (e.on == vk || e.off == vk) return true;
    for (const ScancodeVk& e : kScancodeTable)
        if (e.vk == vk) return true;
    return false;
}

int GenericVirtualKey(int vk) {
    // The side codes come in left and right pairs, so halving drops the side: 163 gives 16 + 3 / 2
    // = 17.
    if (vk >= 160 && vk <= 165) return 16 + (vk - 160) / 2;
    return vk;
}

void KeyboardState::Event(int keycode, int scancode, bool down, bool numLock) {
    // Scancode 0 is SDL's unknown key, which would make unrelated keys share one slot.
    if (scancode <= 0 || scancode >= kScancodes) return;
    if (down) {
        if (pressed_[scancode]) return;  // auto-repeat
        int vk = VirtualKeyFromSdl(keycode, scancode, numLock);
        // A key without a code is not marked pressed, so its release is ignored too.
        if (vk <= 0 || vk > 255) return;
        pressed_[scancode] = 1;
        vkOfScancode_[scancode] = static_cast<uint8_t>(vk);
        // A count, not a flag: Return and keypad Enter both give 13, and letting go of one must
        // leave 13 held by the other.
        ++heldCount_[vk];
    } else {
        if (!pressed_[scancode]) return;
        pressed_[scancode] = 0;
        --heldCount_[vkOfScancode_[scancode]];
        vkOfScancode_[scancode] = 0;
    }
}

bool KeyboardState::Held(int vk) const {
    if (vk < 0 || vk > 255) return false;
    if (vk >= 16 && vk <= 18) {
        int left = 160 + (vk - 16) * 2;
        return heldCount_[vk] > 0 || heldCount_[left] > 0 || heldCount_[left + 1] > 0;
    }
    return heldCount_[vk] > 0;
}

// A key still down at this point counts as up from here on, and its later release changes nothing.
void KeyboardState::Clear() {
    std::memset(vkOfScancode_, 0, sizeof vkOfScancode_);
    std::memset(pressed_, 0, sizeof pressed_);
    std::memset(heldCount_, 0, sizeof heldCount_);
}
