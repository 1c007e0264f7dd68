// Top-level globals of the program: the engine object, mode, clock and run values.
#include "core/state.h"

KL_DEFINE_STATE(TopLevelState, TOP_LEVEL_STATE)

float (&BossWork)[4] = StageWork.BossWork;
float& SecretKills = StageWork.SecretKills;
