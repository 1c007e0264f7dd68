// Menu input latches: each acts once per press and waits for release.
#pragma once

// The latches open the block of per-stage work values that StageStart zeroes
// in one go (core/state.h); this name is a view of its first seven words.
extern float (&InputFlags)[7];  // 0 free, 1 handled; latches 1..6 in use
constexpr int LATCH_CANCEL = 1, LATCH_CONFIRM = 2, LATCH_UP = 3, LATCH_DOWN = 4, LATCH_LEFT = 5, LATCH_RIGHT = 6;

void RefreshInputLatches();
// True once per press of either key of the latch while the window is in front.
bool MenuPress(int latch);
bool GameWindowInFront();
// The two keys of latch 1..6 (the bound key first); 0 for a latch without keys.
int LatchBoundKey(int latch);
int LatchFixedKey(int latch);
// Sets latches first..last to 1 so a press that opened a screen does not act on it.
void HoldLatches(int first, int last);
