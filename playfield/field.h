// The play-field frame: the boss-panel slide and the fixed order of passes
// that advance and draw every object table once per frame.
#pragma once

#include <cstdint>

#include "core/state_vars.h"

// clang-format off
#define FIELD_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                     \
    VALUE(float, HudSlideX, 0.0f)  /* upper HUD panel, -180..0 */            \
    VALUE(float, HudSlideY, 0.0f)  /* upper HUD panel, 0..32 */              \
    VALUE(uint8_t, BossCuePlayed, 0) /* low-health boss cue already played */
// clang-format on
KL_DECLARE_STATE(FieldState, FIELD_STATE)

void PlayFieldFrame();
