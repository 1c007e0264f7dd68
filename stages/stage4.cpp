#include "stages/stage_records.h"
extern const StageRecord STAGE4 = {};
