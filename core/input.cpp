// Menu input latches and the foreground test.
#include "core/input.h"

#include "core/pad_settings.h"
#include "core/settings.h"
#include "core/state.h"
#include "engine/platform.h"

float (&InputFlags)[7] = StageWork.InputFlags;

namespace {

// Latch 1..6: index into KeyBindings and the fixed key beside it.
struct LatchKeys {
    int binding;
    int fixedKey;
};
constexpr LatchKeys LATCH_KEYS[7] = {
    {-1, 0},          // latch 0 has no keys
    {BIND_BOMB, 27},  // cancel: Bomb or Escape
    {BIND_SHOT, 13},  // confirm: shot or Enter
    {BIND_UP, 38},   {BIND_DOWN, 40}, {BIND_LEFT, 37}, {BIND_RIGHT, 39},
};

bool KeyHeld(int vk) { return vk != 0 && EngineInterface->Input_GetKeyState(vk); }

bool LatchKeyHeld(int latch) { return KeyHeld(LatchBoundKey(latch)) || KeyHeld(LatchFixedKey(latch)); }

}  // namespace

int LatchBoundKey(int latch) {
    if (latch < 1 || latch > 6) return 0;
    return KeyBindings[LATCH_KEYS[latch].binding];
}

int LatchFixedKey(int latch) {
    if (latch < 1 || latch > 6) return 0;
    return LATCH_KEYS[latch].fixedKey;
}

void RefreshInputLatches() {
    // Bindings change in the options; the pads follow them from the next frame.
    ApplyPadBindings();
    for (int latch = 1; latch <= 6; ++latch)
        if (!LatchKeyHeld(latch)) InputFlags[latch] = 0.0f;
}

bool GameWindowInFront() { return GetForegroundWindow() == EngineInterface->System_GetState(HGE_HWND); }

bool MenuPress(int latch) {
    if (!GameWindowInFront() || !LatchKeyHeld(latch) || InputFlags[latch] != 0.0f) return false;
    InputFlags[latch] = 1.0f;
    return true;
}

void HoldLatches(int first, int last) {
    for (int latch = first; latch <= last; ++latch) InputFlags[latch] = 1.0f;
}
