// What the benchmark's modes share.
#pragma once

#include <string>

// The resource pack beside the tool in the build folder.
std::string PackBesideTool();
// A new folder under /tmp (kl-NAME-XXXXXX) with that pack linked into it;
// empty, and said on stderr, when there is none.
std::string ScratchFolderWithPack(const char* name);

// The modes, each in its own file.
int RunStageBench();                            // stage_bench.cpp
int RunSceneBench();                            // scene_bench.cpp
int RunFullRunBench();                          // full_run_bench.cpp
int RunInputLagBench(const std::string& pack);  // input_lag_bench.cpp
int RunDrawnStageBench(int onlyStage);          // drawn_stage_bench.cpp
