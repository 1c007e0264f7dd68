// The stage values the play field and the bosses read: whether a boss fight
// holds the timeline, and where the flat backdrop is.
#pragma once

#include <cstdint>

#include "core/state_vars.h"

// clang-format off
#define STAGE_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                                  \
    VALUE(uint8_t, BossActive, 0)      /* 1 while a boss fight holds the timeline */      \
    VALUE(float, BackdropScroll, 0.0f) /* scroll position of the flat backdrop, source pixels */ \
    VALUE(float, BackdropOffsetX, 0.0f) /* horizontal source offset of the flat backdrop */
// clang-format on
KL_DECLARE_STATE(StageState, STAGE_STATE)
