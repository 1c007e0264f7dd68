// The stage values the play field and the bosses read: whether a boss fight
// holds the timeline, and where the flat backdrop is.
#pragma once

#include <cstdint>

struct StateHasher;

extern uint8_t BossActive;     // 1 while a boss fight holds the timeline
extern float BackdropScroll;   // scroll position of the flat backdrop, source pixels
extern float BackdropOffsetX;  // horizontal source offset of the flat backdrop

void ResetStageState();
void HashStageState(StateHasher& h);
