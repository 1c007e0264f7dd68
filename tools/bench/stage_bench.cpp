// kestrelune-bench --stages: the whole program headless through a busy
// stretch of each stage's timeline, timed per frame (the play frame as a
// whole, and the stage script alone).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "enemies/enemy.h"
#include "engine/backend.h"
#include "playfield/layers.h"
#include "shell/game_state.h"
#include "stages/stages.h"
#include "tools/bench/bench.h"
#include "tools/replay/replay.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stretch {
    int stage;
    int from;    // stage clock the runner jumps to after the lead-in
    int frames;  // frames timed from there
    const char* what;
};
// Waves with the layers or the backdrop at work; each runs past an arrival.
constexpr Stretch STRETCHES[] = {
    {1, 4300, 700, "dart stream, corridor, warning, boss and escorts"},
    {2, 1400, 700, "walkers, darts, pods, gun and tank on the scrolling ground"},
    {3, 1200, 700, "fans, girder strip, bombers, a warship and its riders"},
    {4, 3300, 700, "darter pairs, hexagonal tunnel of 60 panels, mid-boss"},
};

std::vector<double> ScriptMicros;
bool Timing = false;

// Times the stage script by standing in for it and calling it.
void TimedScript() {
    StandInForStageScripts(nullptr);
    const auto t0 = Clock::now();
    RunStageScript(StageNumber);
    const auto t1 = Clock::now();
    StandInForStageScripts(TimedScript);
    if (Timing) ScriptMicros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int RunStageBench() {
    char pattern[] = "/tmp/kl-stage-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 1;
    const std::string input = std::string(dir) + "/input.txt";
    std::ofstream(input) << "300 301 ENTER\n340 341 ENTER\n380 381 ENTER\n420 100000 Z\n";
    int status = 0;
    for (const Stretch& s : STRETCHES) {
        const std::string work = std::string(dir) + "/stage" + std::to_string(s.stage);
        std::filesystem::create_directories(work);
        ResetAllGameState();
        ScriptMicros.clear();
        ScriptMicros.reserve(static_cast<size_t>(s.frames));
        std::vector<double> frameMicros;
        Clock::time_point last;
        bool haveLast = false;
        int maxEnemies = 0, maxLayers = 0;

        ReplayOptions o;
        o.workdir = work;
        o.frames = 700 + s.frames;
        o.inputFile = input;
        o.hasSeed = true;
        o.seed = 5;
        o.stage = s.stage;
        o.clock = s.from;
        o.beforeFrame = [&](int) {
            const auto now = Clock::now();
            headless::RecordQuads(false);  // the game draws its quads, it keeps no copies
            // The frame that just ran had this clock.
            const bool inStretch = GameMode == MODE_PLAY && FrameCounter > s.from && FrameCounter <= s.from + s.frames;
            if (inStretch && haveLast)
                frameMicros.push_back(std::chrono::duration<double, std::micro>(now - last).count());
            if (inStretch) {
                int enemies = 0;
                for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i) enemies += EnemyTable.free[i] == 0;
                maxEnemies = std::max(maxEnemies, enemies);
                maxLayers = std::max(maxLayers, LayerCount);
            }
            Timing = GameMode == MODE_PLAY && FrameCounter >= s.from && FrameCounter < s.from + s.frames;
            haveLast = true;
            last = Clock::now();
        };
        StandInForStageScripts(TimedScript);
        std::ostringstream quiet, err;
        if (RunReplay(o, quiet, err) != 0) status = 1;
        StandInForStageScripts(nullptr);
        Timing = false;
        std::printf(
            "stage=%d from=%d frames=%zu stage_us_per_frame=%.1f script_us_per_frame=%.2f max_enemies=%d "
            "max_layers=%d  # %s\n",
            s.stage, s.from, frameMicros.size(), Median(frameMicros), Median(ScriptMicros), maxEnemies, maxLayers,
            s.what);
    }
    std::filesystem::remove_all(dir);
    return status;
}
