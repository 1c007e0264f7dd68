// The play-field frame: the boss-panel slide and the fixed order of passes
// that advance and draw every object table once per frame.
#pragma once

#include <cstdint>

extern float HudSlideX;        // upper HUD panel, -180..0
extern float HudSlideY;        // upper HUD panel, 0..32
extern uint8_t BossCuePlayed;  // low-health boss cue already played

void PlayFieldFrame();
