// Menu input latches: each acts once per press and waits for release.
#pragma once

extern float InputFlags[7];  // 0 free, 1 handled; latches 1..6 in use

void RefreshInputLatches();
// True once per press of either key of the latch while the window is in front.
bool MenuPress(int latch);
bool GameWindowInFront();
