// Stage scripts: the timeline of each stage, run once per play frame.
#pragma once

#include <cstdint>

extern uint8_t BossActive;      // 1 while a boss fight holds the timeline
extern float BackdropScroll;    // scroll position of the flat backdrop, source pixels
extern float BackdropOffsetX;   // horizontal source offset of the flat backdrop

// Runs the script of the given stage (1..7; 8 the ending); other values run none.
void RunStageScript(int stage);
void ResetStageState();
