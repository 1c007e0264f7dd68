// The menu values the front-end screens share with each other and with the
// game's lifecycle, which puts them back when it returns to the title.
#pragma once

#include <cstdint>

constexpr uint32_t MENU_FAINT = 0x9BFFFFFF;  // unselected entries
constexpr uint32_t MENU_WHITE = 0xFFFFFFFF;  // selected entries

extern int PanelSlideA;  // select panels: 0 parked, 400 difficulty, 800 ship
extern int PanelSlideB;  // options panels: 0 parked, 400 options, 800 keys
extern int MenuCursor;   // selected entry of the current screen
extern float CursorY;    // main-menu label strip, easing toward MenuCursor * 36
extern int PauseFade;    // 0..10; 0 = the pause has not drawn its first frame
extern int PauseCursor;  // 0 resume/continue, 1 title, 2 restart

struct StateHasher;
void ResetMenuState();
void HashMenuState(StateHasher& h);
