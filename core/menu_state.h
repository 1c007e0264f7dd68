// The menu values the front-end screens share with each other and with the
// game's lifecycle, which puts them back when it returns to the title.
#pragma once

#include <cstdint>

#include "core/state_vars.h"

constexpr uint32_t MENU_FAINT = 0x9BFFFFFF;  // unselected entries
constexpr uint32_t MENU_WHITE = 0xFFFFFFFF;  // selected entries

// clang-format off
#define MENU_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                                    \
    VALUE(int, PanelSlideA, 0) /* select panels: 0 parked, 400 difficulty, 800 ship */     \
    VALUE(int, PanelSlideB, 0) /* options panels: 0 parked, 400 options, 800 keys */       \
    VALUE(int, MenuCursor, 0)  /* selected entry of the current screen */                  \
    VALUE(float, CursorY, 0.0f) /* main-menu label strip, easing toward MenuCursor * 36 */ \
    VALUE(int, PauseFade, 0)   /* 0..10; 0 = the pause has not drawn its first frame */    \
    VALUE(int, PauseCursor, 0) /* 0 resume/continue, 1 title, 2 restart */
// clang-format on
KL_DECLARE_STATE(MenuState, MENU_STATE)
