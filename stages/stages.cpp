// Dispatch to the stage scripts. The stage timelines and the ending are not
// written yet: every stage runs an empty timeline until they are.
#include "stages/stages.h"

#include "frontend/ending.h"

uint8_t BossActive = 0;
float BackdropScroll = 0.0f;
float BackdropOffsetX = 0.0f;

namespace {

void EmptyTimeline() {}

using StageScript = void (*)();
// Index 1..7 the stages, 8 the ending and staff roll.
constexpr StageScript STAGE_SCRIPTS[9] = {
    nullptr, EmptyTimeline, EmptyTimeline, EmptyTimeline, EmptyTimeline,
    EmptyTimeline, EmptyTimeline, EmptyTimeline,
    EndingFrame,
};

}  // namespace

void RunStageScript(int stage) {
    if (stage < 1 || stage > 8) return;
    STAGE_SCRIPTS[stage]();
}

void ResetStageState() {
    BossActive = 0;
    BackdropScroll = 0.0f;
    BackdropOffsetX = 0.0f;
}
