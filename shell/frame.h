// The two per-frame callbacks and the mode dispatch.
#pragma once

bool FrameFunc();
bool RenderFunc();
// Frame rate of the coming frame: 60 with the scripted slow-downs.
int FrameRateForFrame();
