// The browser's keyboard and game pads, as held Windows virtual keys.
// The page reports keys by the legacy keyCode (the Windows code for most
// keys) and by the physical code, which ties a release to its press.
#pragma once

#include <cstdint>

#include "engine/platform.h"

// Virtual key of a browser key event: keyCode, and location 1 or 2 for the
// left or right Shift, Ctrl and Alt. 0 when the key has none.
int VirtualKeyFromBrowser(int keyCode, int location);

class WebKeys {
public:
    static constexpr int kCodes = 64;

    // code is the event's physical key name ("KeyZ", "ArrowUp").
    void Event(const char* code, int keyCode, int location, bool down);
    bool Held(int vk) const;
    void Clear();

private:
    struct Pressed {
        char code[32];
        uint8_t vk;
    };
    Pressed pressed_[kCodes] = {};
    int count_ = 0;
    uint8_t heldCount_[256] = {};
};

// Pads of the Gamepad API with the standard mapping, read once a frame.
class WebPads {
public:
    // Reads every pad; padKeys gives the virtual key of each control.
    void Refresh(const int* padKeys);
    bool Held(int vk) const { return vk > 0 && vk < 256 && heldVk_[vk] != 0; }
    int HeldControl() const;
    // True once after a pad went away, until taken.
    bool TakeUnplugged() {
        const bool was = unplugged_;
        unplugged_ = false;
        return was;
    }

private:
    int connected_ = 0;
    bool unplugged_ = false;
    uint8_t heldVk_[256] = {};
    bool controlHeld_[PAD_CONTROL_COUNT] = {};
};
