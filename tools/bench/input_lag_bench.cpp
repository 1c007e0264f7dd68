// kestrelune-bench --input-lag: how many frames pass between a press and the
// first picture the window shows with the ship moved, through the windowed
// backend (run it under xvfb-run). The whole program plays stage 1 four times
// with one seed: once untouched, then with Left pressed as a key event in
// SDL's queue, as the virtual pad's d-pad, and as its stick. Each presented
// picture is read back from the X server, where the window's picture is what
// the display shows, and compared with the untouched run's around the ship:
// the first that differs is the first to show the press.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "playfield/player.h"
#include "shell/game_state.h"
#include "tools/bench/bench.h"
#include "tools/bench/x_window.h"
#include "tools/replay/replay.h"

namespace {

// Title, difficulty, ship (the recorded full run's keys); the stage begins
// about frame 400. The virtual pad is plugged in from the first frame in
// every run, so the runs match until the press.
const char* const kStartScript = "1 1 PAD_BACK\n300 301 ENTER\n340 341 ENTER\n380 381 ENTER\n";
constexpr int kPressAtStageClock = 60;  // the ship has flown in and sits still
constexpr int kFramesWatched = 8;       // presented frames compared after the press
constexpr int kRunFrames = 700;
constexpr int kShipBox = 40;  // half the side of the square compared around the ship
constexpr int kVkLeft = 37;
constexpr int kStickFullLeft = -32768;

enum class Press { None, Key, PadButton, PadStick };

struct LagRun {
    bool ok = false;
    std::string error;
    int pressHook = 0;    // the frame whose hook made the press
    int firstReader = 0;  // the first frame whose input reading could see it
    int moveStep = 0;     // the first frame whose step moved the ship
    float shipX = 0, shipY = 0;
    std::map<int, Picture> shown;  // frame -> the picture it presented
};

LagRun PlayOnce(const std::string& pack, Press press) {
    LagRun run;
    char pattern[] = "/tmp/kl-input-lag-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) {
        run.error = "no scratch folder";
        return run;
    }
    std::error_code ec;
    std::filesystem::create_symlink(pack, std::string(dir) + "/orvalde.dat", ec);
    std::ofstream(std::string(dir) + "/input.txt") << kStartScript;

    ResetAllGameState();
    ReplayOptions o;
    o.workdir = dir;
    o.frames = kRunFrames;
    o.inputFile = std::string(dir) + "/input.txt";
    o.backend = Backend::Sdl;
    o.hasSeed = true;
    o.seed = 5;
    bool pressed = false;
    float xBefore = 0;
    XWindowReader window("Kestrelune");
    o.beforeFrame = [&](int frame) {
        // The frame before this one has been presented: keep its picture
        // from a little before the press on.
        const bool inPlay = GameMode == MODE_PLAY && PauseState == 0;
        if (inPlay && FrameCounter >= kPressAtStageClock - 2 &&
            (run.pressHook == 0 || frame - 1 <= run.pressHook + kFramesWatched)) {
            Picture& p = run.shown[frame - 1];
            if (!window.Read(p)) run.error = "the game window cannot be read back from the X display";
        }
        if (run.pressHook && !run.moveStep && PlayerX != xBefore) run.moveStep = frame - 1;
        if (inPlay && run.pressHook == 0 && FrameCounter == kPressAtStageClock) {
            run.pressHook = frame;
            run.shipX = xBefore = PlayerX;
            run.shipY = PlayerY;
            if (press == Press::Key) {
                // Into the queue while this frame runs: its event pump has
                // already been, so the next frame's reads it.
                if (!Engine_PushKeyEvent(kVkLeft, true)) run.error = "no key event could be pushed";
                run.firstReader = frame + 1;
            } else {
                // The pads are read right before the frame's step, after this hook.
                run.firstReader = frame;
            }
            pressed = press != Press::None;
        }
        // The runner puts the pad back as its script says each frame; hold on.
        if (pressed && press == Press::PadButton) Engine_SetVirtualPadControl(PAD_LEFT, true);
        if (pressed && press == Press::PadStick) Engine_SetVirtualPadStick(kStickFullLeft, 0);
    };
    std::ostringstream quiet, err;
    const int status = RunReplay(o, quiet, err);
    std::filesystem::remove_all(dir, ec);
    ResetAllGameState();
    if (status != 0 && run.error.empty()) run.error = "the run failed: " + err.str();
    if (run.pressHook == 0 && run.error.empty()) run.error = "the stage never reached the press";
    run.ok = run.error.empty();
    return run;
}

// Whether the two pictures differ in the square around the ship.
bool DiffersAroundShip(const Picture& a, const Picture& b, float shipX, float shipY) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return true;
    // The window shows the 640 x 480 screen scaled to its size.
    const double sx = a.width / 640.0, sy = a.height / 480.0;
    const int x0 = std::max(0, static_cast<int>((shipX - kShipBox) * sx));
    const int x1 = std::min(a.width, static_cast<int>((shipX + kShipBox) * sx));
    const int y0 = std::max(0, static_cast<int>((shipY - kShipBox) * sy));
    const int y1 = std::min(a.height, static_cast<int>((shipY + kShipBox) * sy));
    for (int y = y0; y < y1; ++y) {
        const size_t row = static_cast<size_t>(y) * a.width;
        if (std::memcmp(&a.pixels[row + x0], &b.pixels[row + x0], static_cast<size_t>(x1 - x0) * 4) != 0) return true;
    }
    return false;
}

// Prints one press's figures; false when the run could not be measured.
bool Report(const char* name, const LagRun& untouched, const LagRun& run) {
    if (!run.ok) {
        std::fprintf(stderr, "kestrelune-bench: %s: %s\n", name, run.error.c_str());
        return false;
    }
    if (run.pressHook != untouched.pressHook || run.shipX != untouched.shipX) {
        std::fprintf(stderr, "kestrelune-bench: %s: the run went otherwise than the untouched one before the press\n",
                     name);
        return false;
    }
    int shownIn = 0;
    for (const auto& [frame, picture] : run.shown) {
        const auto same = untouched.shown.find(frame);
        if (same == untouched.shown.end()) continue;
        if (!DiffersAroundShip(picture, same->second, run.shipX, run.shipY)) continue;
        if (frame < run.firstReader) {
            std::fprintf(stderr, "kestrelune-bench: %s: frame %d shows a difference before any frame read the press\n",
                         name, frame);
            return false;
        }
        shownIn = frame;
        break;
    }
    if (!shownIn || !run.moveStep) {
        std::fprintf(stderr, "kestrelune-bench: %s: no picture within %d frames showed the ship moved\n", name,
                     kFramesWatched);
        return false;
    }
    std::printf(
        "input_lag_%s: pressed while frame %d ran; frame %d read it first, frame %d's step moved the ship, "
        "frame %d's picture showed it\n",
        name, run.pressHook, run.firstReader, run.moveStep, shownIn);
    // Counted from the first frame that could read the press: 1 means that
    // very frame's picture shows it.
    std::printf("input_lag_%s_frames=%d\n", name, shownIn - run.firstReader + 1);
    std::printf("input_lag_%s_frames_beyond_step=%d\n", name, shownIn - run.moveStep);
    return true;
}

}  // namespace

int RunInputLagBench(const std::string& packArg) {
    const std::string pack = packArg.empty() ? PackBesideTool() : std::filesystem::absolute(packArg).string();
    if (pack.empty() || !std::filesystem::exists(pack)) {
        std::fprintf(stderr, "kestrelune-bench: no orvalde.dat beside the tool (name one with --pack FILE)\n");
        return 1;
    }
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 1;
    struct {
        const char* name;
        Press press;
    } const presses[] = {{"key", Press::Key}, {"pad_button", Press::PadButton}, {"pad_stick", Press::PadStick}};
    const LagRun untouched = PlayOnce(pack, Press::None);
    if (chdir(cwd) != 0) return 1;
    if (!untouched.ok) {
        std::fprintf(stderr, "kestrelune-bench: untouched run: %s\n", untouched.error.c_str());
        return 1;
    }
    bool all = true;
    for (const auto& p : presses) {
        const LagRun run = PlayOnce(pack, p.press);
        if (chdir(cwd) != 0) return 1;
        all = Report(p.name, untouched, run) && all;
    }
    return all ? 0 : 1;
}
