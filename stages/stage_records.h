// The stage records run by the timeline interpreter, one per stage file.
#pragma once

#include "stages/timeline.h"

extern const StageRecord STAGE1;
extern const StageRecord STAGE2;
extern const StageRecord STAGE3;
extern const StageRecord STAGE4;
extern const StageRecord STAGE5;
extern const StageRecord STAGE6;
extern const StageRecord STAGE7;
