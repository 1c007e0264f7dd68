/*
 * Defines the boss-fight flag and backdrop values, with their reset and digest entries.
 */
#include "core/stage_state.h"

KL_DEFINE_STATE(StageState, STAGE_STATE)
