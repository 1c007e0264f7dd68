// Dispatch to the stage scripts: each stage is one record of timeline tables
// (stages/stageN.cpp) run by the interpreter in stages/timeline.cpp.
#include "stages/stages.h"

#include "stages/stage_records.h"

namespace {

void Stage1() { RunTimeline(STAGE1); }
void Stage2() { RunTimeline(STAGE2); }
void Stage3() { RunTimeline(STAGE3); }
void Stage4() { RunTimeline(STAGE4); }
void Stage5() { RunTimeline(STAGE5); }
void Stage6() { RunTimeline(STAGE6); }
void Stage7() { RunTimeline(STAGE7); }

using StageScript = void (*)();
constexpr StageScript STAGE_SCRIPTS[8] = {nullptr, Stage1, Stage2, Stage3, Stage4, Stage5, Stage6, Stage7};

void (*StandIn)() = nullptr;

}  // namespace

void RunStageScript(int stage) {
    if (stage < 1 || stage > 7) return;
    if (StandIn) {
        StandIn();
        return;
    }
    STAGE_SCRIPTS[stage]();
}

void StandInForStageScripts(void (*script)()) { StandIn = script; }
