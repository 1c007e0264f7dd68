// Translation of SDL key events into Windows virtual-key codes and the held
// state of the real keyboard by virtual key. No window needed: the backend
// feeds it events, tests feed it numbers.
#pragma once

#include <cstdint>

// Virtual key of an SDL key (SDL_Keycode, SDL_Scancode as ints). Letters,
// digits and punctuation follow the keycode (what the key produces on the
// user's layout) and fall back to the scancode's US position when the layout
// gives something else. Shift, Ctrl and Alt give their side codes 160..165.
// With Num Lock off the keypad gives the navigation keys, as on Windows.
// 0 when the key has no virtual-key code.
int VirtualKeyFromSdl(int keycode, int scancode, bool numLock = true);

// Whether some key of the keyboard gives this virtual-key code (the side
// codes' generic 16/17/18 included), so a binding to it can be pressed.
bool IsKeyboardVirtualKey(int vk);

// The side-independent code of a side code (160/161 -> 16, 162/163 -> 17,
// 164/165 -> 18); other codes unchanged.
int GenericVirtualKey(int vk);

class KeyboardState {
public:
    static constexpr int kScancodes = 512;

    // A key went down or up. A release undoes the code its press produced,
    // whatever Num Lock says now; repeats and stray releases change nothing.
    void Event(int keycode, int scancode, bool down, bool numLock = true);
    // Held by virtual-key code 0..255; 16/17/18 are held while either side is.
    bool Held(int vk) const;
    void Clear();

private:
    uint8_t vkOfScancode_[kScancodes] = {};  // 0: the scancode is up
    uint8_t pressed_[kScancodes] = {};
    uint8_t heldCount_[256] = {};
};
