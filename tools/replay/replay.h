// kestrelune-replay: runs the game for a number of frames in a folder with
// scripted keys, optional seed, screenshots and a dump of the final state.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend.h"

// Keys held (or the focus taken away) on frames from..to inclusive; frame 1
// is the first frame callback.
struct InputRule {
    int from = 0;
    int to = 0;
    std::vector<int> keys;
    bool unfocused = false;
    // The virtual pad (--backend sdl): controls of engine/platform.h held, the
    // left stick pushed (STICK_UP ...), or the pad pulled out. A script that
    // names no pad leaves it unplugged.
    std::vector<int> pad;
    int stickX = 0, stickY = 0;
    bool padUnplugged = false;
};

struct ReplayOptions {
    std::string workdir;
    int frames = -1;
    std::string inputFile;
    bool hasSeed = false;
    uint32_t seed = 0;
    Backend backend = Backend::Headless;
    std::vector<std::pair<int, std::string>> screenshots;  // frame, PNG path
    bool printState = false;
    // One line per frame, in microseconds: frame, simulation (both callbacks
    // up to the end of the scene, the quads handed to the renderer included),
    // drawing (the driver's work, waited for) and present (the scaled picture
    // into the window and the swap); both zero headless. Empty: off.
    std::string frameTimesFile;
    // Headless only: the mixer's output of every frame, raw interleaved
    // stereo float at 44,100 Hz. Empty: off.
    std::string audioOutFile;
    // Test aid of the runner, never of the game: once a game is in play, move
    // it to this stage (1..7, or 8 the ending) as the stage-clear sequence
    // would. 0: off.
    int stage = 0;
    // Test aid as well: once the stage in play has finished its lead-in
    // (clock 0, its scene built), set its clock to this frame, skipping the
    // timeline before it. -1: off.
    int clock = -1;
    // Test aids too: restore Lives whenever it would fall below its value at
    // the stage's start (so no run reaches the continue menu), and the
    // built-in pilot at the play keys.
    bool keepLives = false;
    bool pilot = false;
    // Test aid: the run must reach and clear the boss of every stage from
    // expectFirst to expectLast, and when that is stage 6 or 7 go on through
    // the ending back to the title; 0: no check.
    int expectFirst = 0;
    int expectLast = 0;
    // With expectFirst: end the run as soon as it is back at the title after
    // the ending, however many frames are left (the full-run benchmark).
    bool stopAtTitle = false;
    // A replay file to play instead of scripted keys (--frames then optional).
    std::string replayFile;
    // Extra work before each frame, after the scripted keys (other tools).
    std::function<void(int frame)> beforeFrame;
    // Asked after beforeFrame: true ends the run before that frame (other tools).
    std::function<bool(int frame)> until;
};

// Virtual-key code of a key name or decimal code; -1 when unknown.
int ParseKeyName(const std::string& word);
// One rule per line "FROM TO KEY [KEY...]" or "FROM TO UNFOCUSED"; '#' starts a comment.
bool ParseInputScript(std::istream& in, std::vector<InputRule>& rules, std::string& error);
bool ParseReplayArgs(const std::vector<std::string>& args, ReplayOptions& options, std::string& error);

// The frame hook's work for frame f: keys and focus of the rules.
void ApplyInputForFrame(const std::vector<InputRule>& rules, int frame);

// What the stage-clear sequence does on its last frame, for any stage.
void JumpToStage(int stage);

// Where a run got to, stage by stage (the runner's --expect-clears check).
struct StageProgress {
    int bossFrame[9] = {};   // engine frame the last boss fight before the clear began, 0: never
    int clearFrame[9] = {};  // engine frame the stage-clear flag first rose, 0: never
    bool endingSeen = false;
    int titleFrame = 0;  // engine frame the game came back to the title after the ending
    bool bossWasActive = false;
    int lastStage = 0;
    int lastStageFrame = 0;  // the stage clock when last seen in play
};
void TrackProgress(StageProgress& p, int engineFrame);
// Empty when the run met the check, else what failed and where it got to.
std::string CheckProgress(const StageProgress& p, int first, int last, int frames);

// Keeps Lives from falling below its stage-start value; run before each frame.
void KeepLivesFrame();
void ResetKeepLives();

// Runs the whole program as described; returns the process exit code.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);
