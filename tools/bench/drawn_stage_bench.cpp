// kestrelune-bench --backend sdl --stages: each stage played by the runner's
// pilot and drawn through the real renderer, with the busy time of every frame
// (simulation, drawing, present) over the stage's busiest stretch: the run of
// frames handing the renderer the most quads. A first pass plays the stage to
// its clear without drawing to find the stretch; a second plays it again and
// draws only from just before it. Then the logo and the title screen, drawn.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/backend.h"
#include "engine/gl_renderer.h"
#include "shell/game_state.h"
#include "tools/bench/bench.h"
#include "tools/replay/replay.h"

namespace {

constexpr int STAGES = 7;
constexpr int STRETCH_FRAMES = 600;
constexpr int DRAWN_LEAD = 60;          // drawn before the stretch, so it starts warm
constexpr int STAGE_FRAME_CAP = 30000;  // engine frames; every stage clears well before
constexpr int TITLE_FRAMES = 600;       // title frames timed after the logo
constexpr int LOGO_END = 200;           // the front end's clock at the logo's last frame

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// The process's CPU time, rasteriser threads included: steadier than wall
// time on a shared machine.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double BusyMs(const FrameTimes& t) { return (t.simUs + t.drawUs + t.presentUs) / 1000.0; }

struct StagePass {
    std::vector<int> quads;  // per engine frame, from frame 1; -1 outside the stage's play
    int status = 0;
    long long draws[4] = {};  // over the timed frames: all, depth-tested, cut, left out
};

// Plays stage `stage` from the menus to its clear. drawFrom: the first engine
// frame drawn (0: none); timed frames land in `ms` by engine frame.
StagePass PlayStage(const std::string& dir, int stage, int drawFrom, int drawTo, std::vector<double>* ms,
                    std::vector<double>* cpuMs) {
    StagePass pass;
    pass.quads.assign(STAGE_FRAME_CAP + 2, -1);
    const std::string work = dir + "/stage" + std::to_string(stage) + (drawFrom ? "d" : "");
    std::filesystem::create_directories(work);
    std::error_code ec;
    std::filesystem::create_symlink(dir + "/orvalde.dat", work + "/orvalde.dat", ec);
    ResetAllGameState();
    bool inStage = false, cleared = false;
    double lastCpuMs = 0;
    ReplayOptions o;
    o.workdir = work;
    o.inputFile = dir + "/input.txt";
    o.backend = Backend::Sdl;
    o.hasSeed = true;
    o.seed = 5;
    o.stage = stage;
    o.pilot = true;
    o.keepLives = true;
    o.beforeFrame = [&](int frame) {
        // The frame before this one has finished.
        const FrameTimes t = Engine_LastFrameTimes();
        if (t.frame > 0 && t.frame < static_cast<int>(pass.quads.size()) && inStage) {
            pass.quads[t.frame] = GlRenderer_LastFrameStats().quads;
            if (ms && t.frame >= drawFrom && t.frame < drawTo) {
                const GlFrameStats stats = GlRenderer_LastFrameStats();
                pass.draws[0] += stats.drawCalls;
                pass.draws[1] += stats.depthDraws;
                pass.draws[2] += stats.cutDraws;
                pass.draws[3] += stats.hiddenDraws;
                (*ms)[t.frame - drawFrom] = BusyMs(t);
                (*cpuMs)[t.frame - drawFrom] = ProcessCpuMs() - lastCpuMs;
            }
        }
        lastCpuMs = ProcessCpuMs();
        cleared = cleared || (inStage && (StageClearFlag != 0 || StageNumber != stage));
        inStage = !cleared && GameMode == MODE_PLAY && PauseState == 0 && StageNumber == stage && FrameCounter >= 0;
        const bool draw = drawFrom > 0 && frame >= drawFrom - DRAWN_LEAD && frame < drawTo;
        GlRenderer_SetSkipDrawing(!draw);
    };
    o.frames = drawFrom > 0 ? drawTo : STAGE_FRAME_CAP;
    o.until = [&](int) { return cleared; };
    std::ostringstream quiet, err;
    pass.status = RunReplay(o, quiet, err);
    GlRenderer_SetSkipDrawing(false);
    if (pass.status != 0) std::fprintf(stderr, "kestrelune-bench: stage %d: %s", stage, err.str().c_str());
    return pass;
}

// The start of the window of STRETCH_FRAMES stage frames with the most quads; -1 if too short.
int BusiestStretch(const std::vector<int>& quads) {
    long long sum = 0, best = -1;
    int bestStart = -1, run = 0;
    for (int f = 1; f < static_cast<int>(quads.size()); ++f) {
        if (quads[f] < 0) {
            sum = 0;
            run = 0;
            continue;
        }
        sum += quads[f];
        ++run;
        if (run > STRETCH_FRAMES) sum -= quads[f - STRETCH_FRAMES];
        if (run >= STRETCH_FRAMES && sum > best) {
            best = sum;
            bestStart = f + 1 - STRETCH_FRAMES;
        }
    }
    return bestStart;
}

int RunTitle(const std::string& dir) {
    const std::string work = dir + "/title";
    std::filesystem::create_directories(work);
    std::error_code ec;
    std::filesystem::create_symlink(dir + "/orvalde.dat", work + "/orvalde.dat", ec);
    ResetAllGameState();
    std::vector<double> logo, title;
    bool wasLogo = false, wasTitle = false;
    ReplayOptions o;
    o.workdir = work;
    o.frames = LOGO_END + 150 + TITLE_FRAMES;
    o.backend = Backend::Sdl;
    o.hasSeed = true;
    o.seed = 5;
    o.beforeFrame = [&](int) {
        const FrameTimes t = Engine_LastFrameTimes();
        if (t.frame > 0 && wasLogo) logo.push_back(BusyMs(t));
        // The title's first 100 frames fade its music in; time the screen as it stays.
        if (t.frame > 0 && wasTitle && title.size() < static_cast<size_t>(TITLE_FRAMES)) title.push_back(BusyMs(t));
        wasLogo = GameMode == MODE_TITLE && FrameCounter <= LOGO_END;
        wasTitle = GameMode == MODE_TITLE && FrameCounter > LOGO_END + 100;
    };
    std::ostringstream quiet, err;
    const int status = RunReplay(o, quiet, err);
    if (status != 0 || title.empty() || logo.empty()) {
        std::fprintf(stderr, "kestrelune-bench: the title did not run (%s)\n", err.str().c_str());
        return 1;
    }
    std::printf("logo_frame_ms_p99=%.2f logo_frame_ms_max=%.2f logo_frames=%zu\n", Percentile(logo, 0.99),
                *std::max_element(logo.begin(), logo.end()), logo.size());
    std::printf("title_frame_ms_p50=%.2f\ntitle_frame_ms_p99=%.2f\ntitle_frame_ms_max=%.2f\n", Percentile(title, 0.50),
                Percentile(title, 0.99), *std::max_element(title.begin(), title.end()));
    std::fflush(stdout);
    return 0;
}

}  // namespace

int RunDrawnStageBench(int onlyStage) {
    const std::string dir = ScratchFolderWithPack("drawn-stages");
    if (dir.empty()) return 1;
    std::error_code ec;
    // Through the menus to the first stage, which the runner then moves on.
    std::ofstream(dir + "/input.txt") << "300 301 ENTER\n340 341 ENTER\n380 381 ENTER\n";
    Engine_RunUnpaced(true);
    int status = 0;
    for (int stage = 1; stage <= STAGES; ++stage) {
        if (onlyStage > 0 && stage != onlyStage) continue;
        // Once more when the window would not open (a display resetting as the last one closed).
        StagePass found = PlayStage(dir, stage, 0, 0, nullptr, nullptr);
        if (found.status != 0) found = PlayStage(dir, stage, 0, 0, nullptr, nullptr);
        const int from = BusiestStretch(found.quads);
        if (found.status != 0 || from < 0) {
            std::fprintf(stderr, "kestrelune-bench: stage %d had no stretch of %d frames\n", stage, STRETCH_FRAMES);
            status = 1;
            continue;
        }
        long long quads = 0;
        for (int f = from; f < from + STRETCH_FRAMES; ++f) quads += found.quads[f];
        std::vector<double> ms(STRETCH_FRAMES, 0.0), cpuMs(STRETCH_FRAMES, 0.0);
        StagePass drawn = PlayStage(dir, stage, from, from + STRETCH_FRAMES, &ms, &cpuMs);
        if (drawn.status != 0) drawn = PlayStage(dir, stage, from, from + STRETCH_FRAMES, &ms, &cpuMs);
        int differ = 0;
        for (int f = from; f < from + STRETCH_FRAMES; ++f) differ += drawn.quads[f] != found.quads[f];
        if (drawn.status != 0 || differ) {
            std::fprintf(stderr, "kestrelune-bench: stage %d played differently when drawn (%d frames)\n", stage,
                         differ);
            status = 1;
        }
        int over = 0;
        for (double m : ms) over += m > 1000.0 / 60.0;
        std::printf("stage_%d_stretch_from=%d stage_%d_quads_per_frame=%.0f stage_%d_frames_over_budget=%d\n", stage,
                    from, stage, static_cast<double>(quads) / STRETCH_FRAMES, stage, over);
        std::printf("stage_%d_frame_ms_p50=%.2f\nstage_%d_frame_ms_p99=%.2f\nstage_%d_frame_ms_max=%.2f\n", stage,
                    Percentile(ms, 0.50), stage, Percentile(ms, 0.99), stage, *std::max_element(ms.begin(), ms.end()));
        std::printf("stage_%d_draws_per_frame=%.1f depth_tested=%.1f cut=%.1f left_out=%.1f\n", stage,
                    drawn.draws[0] / double(STRETCH_FRAMES), drawn.draws[1] / double(STRETCH_FRAMES),
                    drawn.draws[2] / double(STRETCH_FRAMES), drawn.draws[3] / double(STRETCH_FRAMES));
        std::printf("stage_%d_cpu_ms_p50=%.2f stage_%d_cpu_ms_p99=%.2f\n", stage, Percentile(cpuMs, 0.50), stage,
                    Percentile(cpuMs, 0.99));
        std::fflush(stdout);
    }
    if (onlyStage <= 0 && RunTitle(dir) != 0 && RunTitle(dir) != 0) status = 1;
    Engine_RunUnpaced(false);
    std::filesystem::remove_all(dir, ec);
    return status;
}
