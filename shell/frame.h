// The two per-frame callbacks and the mode dispatch.
#pragma once

bool FrameFunc();
bool RenderFunc();
// Frame rate of the coming frame: 60 with the scripted slow-downs.
int FrameRateForFrame();
// Captures the screen and opens the pause menu.
void EnterPause();
// The hit-gauge bar and the screen frame, drawn by play and by the pause menu.
void DrawGaugeAndFrame();
