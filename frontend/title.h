// Logo sequence, title backdrop, main menu, difficulty and ship select, and the
// dispatch of every front-end screen (GameMode 0..4).
#pragma once

// One front-end frame; the render callback calls it while GameMode <= 6.
void FrontEndFrame();
