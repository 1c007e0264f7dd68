// Unit steps for every tenth of a degree of heading (0 = up, 90 = right).
#pragma once

#include "core/state_vars.h"

constexpr int ANGLE_TABLE_SIZE = 3601;

// x step and y step of heading k/10 degrees: the sine and the negated cosine.
// Built during the logo sequence.
using AngleTable = float[ANGLE_TABLE_SIZE];
#define ANGLE_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    VALUE(AngleTable, AngleSinTable, {})                 \
    VALUE(AngleTable, AngleCosTable, {})
KL_DECLARE_STATE(AngleState, ANGLE_STATE)

// Fills both tables; run once during the logo sequence.
void BuildAngleTables();
