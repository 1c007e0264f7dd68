// Logo sequence, title backdrop, main menu, difficulty and ship select, and the
// dispatch of every front-end screen (GameMode 0..4).
#pragma once

#include <cstdint>

constexpr uint32_t MENU_FAINT = 0x9BFFFFFF;  // unselected entries
constexpr uint32_t MENU_WHITE = 0xFFFFFFFF;  // selected entries

extern int PanelSlideA;  // select panels: 0 parked, 400 difficulty, 800 ship
extern int PanelSlideB;  // options panels: 0 parked, 400 options, 800 keys
extern int MenuCursor;   // selected entry of the current screen
extern float CursorY;    // main-menu label strip, easing toward MenuCursor * 36

// One front-end frame; the render callback calls it while GameMode <= 6.
void FrontEndFrame();
// Start-up values of the front end's globals (title, options, pause, stage clear).
void ResetFrontEndState();
struct StateHasher;
void HashFrontEndState(StateHasher& h);
