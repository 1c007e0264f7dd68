// kestrelune-bench --full-run: the runner's pilot plays the first-level game
// from the title through stages 1-6 and the ending back to the title,
// headless, as fast as the machine goes.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/bench/bench.h"
#include "tools/replay/replay.h"

int RunFullRunBench() {
    char pattern[] = "/tmp/kl-full-run-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 1;
    const std::string input = std::string(dir) + "/input.txt";
    // The recorded full run's keys (tests/replays/fullrun.txt): first level, first ship.
    std::ofstream(input) << "300 301 ENTER\n340 341 ENTER\n380 381 ENTER\n";
    ReplayOptions o;
    o.workdir = std::string(dir) + "/run";
    std::filesystem::create_directories(o.workdir);
    o.frames = 400000;
    o.inputFile = input;
    o.hasSeed = true;
    o.seed = 11;
    o.pilot = true;
    o.keepLives = true;
    o.expectFirst = 1;
    o.expectLast = 6;
    o.stopAtTitle = true;
    int frames = 0;
    o.beforeFrame = [&](int frame) { frames = frame; };
    std::ostringstream quiet, err;
    const auto t0 = std::chrono::steady_clock::now();
    const int status = RunReplay(o, quiet, err);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::filesystem::remove_all(dir);
    std::printf("full_run_frames=%d\nfull_run_s=%.2f\nfull_run_x_real_time=%.1f\n", frames, seconds,
                seconds > 0 ? frames / 60.0 / seconds : 0.0);
    if (status != 0) std::fprintf(stderr, "kestrelune-bench: %s", err.str().c_str());
    return status;
}
