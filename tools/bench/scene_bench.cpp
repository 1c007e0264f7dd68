// kestrelune-bench --backend sdl --scene: the whole program drawn through the
// real renderer, the scripted pilot playing the test scene, with the busy time
// of every frame (simulation, drawing submission, driver and present) taken
// over the scene's busiest stretch: the run of frames drawing the most quads.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/backend.h"
#include "engine/gl_renderer.h"
#include "shell/game_state.h"
#include "tools/bench/bench.h"
#include "tools/replay/replay.h"
#include "tools/scene/scene.h"

namespace {

constexpr int SCENE_RUN_FRAMES = 2000;  // start-up and menus, then two loops of the waves, Bomb and Hyper
constexpr int STRETCH_FRAMES = 600;

struct TimedFrame {
    double busyUs;
    double cpuUs;  // the process's CPU time over the frame, rasteriser threads included
    int quads;
    int drawCalls;
};

double ProcessCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

int RunSceneBench() {
    const std::string dir = ScratchFolderWithPack("scene-bench");
    if (dir.empty()) return 1;
    std::error_code ec;

    ResetAllGameState();
    ResetScene();
    std::vector<TimedFrame> frames;
    frames.reserve(SCENE_RUN_FRAMES);
    std::vector<int> inPlay;  // frames played, not menus or pause
    bool playing = false;
    double lastCpuUs = 0;
    ReplayOptions o;
    o.workdir = dir;
    o.frames = SCENE_RUN_FRAMES;
    o.backend = Backend::Sdl;
    o.hasSeed = true;
    o.seed = 1;
    o.beforeFrame = [&](int frame) {
        const FrameTimes t = Engine_LastFrameTimes();
        const double cpuUs = ProcessCpuUs();
        if (t.frame > 0 && playing) {
            const GlFrameStats stats = GlRenderer_LastFrameStats();
            frames.push_back({t.simUs + t.drawUs + t.presentUs, cpuUs - lastCpuUs, stats.quads, stats.drawCalls});
        }
        lastCpuUs = cpuUs;
        ScenePilot(frame);
        SceneStep();
        playing = GameMode == MODE_PLAY && PauseState == 0;
    };
    std::ostringstream quiet, err;
    const int status = RunReplay(o, quiet, err);
    std::filesystem::remove_all(dir, ec);
    if (status != 0 || frames.size() < static_cast<size_t>(STRETCH_FRAMES)) {
        std::fprintf(stderr, "kestrelune-bench: the scene did not run (%s)\n", err.str().c_str());
        return 1;
    }

    // The busiest stretch: the window with the most quads drawn.
    long long sum = 0, best = -1;
    size_t bestStart = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        sum += frames[i].quads;
        if (i >= static_cast<size_t>(STRETCH_FRAMES)) sum -= frames[i - STRETCH_FRAMES].quads;
        if (i + 1 >= static_cast<size_t>(STRETCH_FRAMES) && sum > best) {
            best = sum;
            bestStart = i + 1 - STRETCH_FRAMES;
        }
    }
    std::vector<double> ms, cpuMs, draws;
    for (size_t i = bestStart; i < bestStart + STRETCH_FRAMES; ++i) {
        draws.push_back(frames[i].drawCalls);
        ms.push_back(frames[i].busyUs / 1000.0);
        cpuMs.push_back(frames[i].cpuUs / 1000.0);
    }
    std::printf("scene_play_frames=%zu stretch_from=%zu stretch_frames=%d quads_per_frame=%.1f\n", frames.size(),
                bestStart, STRETCH_FRAMES, static_cast<double>(best) / STRETCH_FRAMES);
    std::printf("scene_frame_ms_p50=%.2f\n", Percentile(ms, 0.50));
    std::printf("scene_frame_ms_p99=%.2f\n", Percentile(ms, 0.99));
    std::printf("scene_frame_ms_max=%.2f\n", *std::max_element(ms.begin(), ms.end()));
    std::printf("scene_draw_calls_p50=%.0f scene_draw_calls_p99=%.0f\n", Percentile(draws, 0.50),
                Percentile(draws, 0.99));
    // Work rather than wall time, steadier on a shared machine; the frame
    // pacer's last-millisecond spin counts when a frame finishes early.
    std::printf("scene_cpu_ms_p50=%.2f scene_cpu_ms_p99=%.2f scene_cpu_ms_max=%.2f\n", Percentile(cpuMs, 0.50),
                Percentile(cpuMs, 0.99), *std::max_element(cpuMs.begin(), cpuMs.end()));
    return 0;
}
