// Stage-clear sequence: results panel, tally, secret rewards, next stage.
#pragma once

#include "core/state_vars.h"

#define STAGE_CLEAR_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)           \
    VALUE(float, GoldShown, 0.0f)  /* counting-down copy of GoldCount */ \
    VALUE(float, ComboShown, 0.0f) /* counting-down copy of MaxCombo */
KL_DECLARE_STATE(StageClearState, STAGE_CLEAR_STATE)

// Runs at the end of every play frame while StageClearFlag is 1.
void StageClearFrame();
