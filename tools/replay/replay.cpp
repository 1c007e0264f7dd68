// The replay runner: argument and input-script parsing, and the run itself
// through the program's own start-up and frame loop.
#include "tools/replay/replay.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <set>
#include <sstream>

#include "core/display_settings.h"
#include "core/practice.h"
#include "core/settings.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "core/statehash.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "playfield/player.h"
#include "shell/game_state.h"
#include "shell/lifecycle.h"
#include "shell/replay.h"
#include "shell/replay_viewer.h"
#include "shell/startup.h"
#include "tools/replay/pilot.h"

namespace {

// Turns command-line words and a small text script into one run of the game and an exit code.
// ParseReplayArgs fills the options, then RunReplay parses the script into rules and installs a
// frame hook before starting the game. Before a frame runs, the hook saves what the finished one
// left, writes the keys, applies stage or clock jumps and the lives aid, and may end the run by
// returning false. The helpers share the game's global state, so their order inside the hook
// matters. Progress gathered there is judged after the loop, before the game shuts down.
struct NamedKey {
    const char* name;
    int code;
};
// Names are stored in upper case because ParseKeyName raises the word before comparing. The codes
// are virtual-key codes, and two spellings may share one, as ESC and ESCAPE do.
constexpr NamedKey KEY_NAMES[] = {
    {"UP", 38}, {"DOWN", 40},  {"LEFT", 37},  {"RIGHT", 39},  {"Z", 90},   {"X", 88},
    {"C", 67},  {"SHIFT", 16}, {"ENTER", 13}, {"ESCAPE", 27}, {"ESC", 27}, {"RETURN", 13},
};

// The values serve as indices into padHeld in ApplyInputForFrame, so an entry added here must stay
// below PAD_CONTROL_COUNT.
constexpr NamedKey PAD_NAMES[] = {
    {"PAD_UP", PAD_UP}, {"PAD_DOWN", PAD_DOWN}, {"PAD_LEFT", PAD_LEFT},   {"PAD_RIGHT", PAD_RIGHT},
    {"PAD_A", PAD_A},   {"PAD_B", PAD_B},       {"PAD_X", PAD_X},         {"PAD_Y", PAD_Y},
    {"PAD_LB", PAD_LB}, {"PAD_RB", PAD_RB},     {"PAD_START", PAD_START}, {"PAD_BACK", PAD_BACK},
};

// A full push of the left stick.
struct NamedStick {
    const char* name;
    // Zero means the name leaves that axis alone, which lets two names combine into a diagonal.
    int x, y;
};
// Full deflection in the signed 16-bit range, with up negative on y. The negative side reaches one
// step further, hence 32767 against -32768.
constexpr NamedStick STICK_NAMES[] = {
    {"STICK_UP", 0, -32768},
    {"STICK_DOWN", 0, 32767},
    {"STICK_LEFT", -32768, 0},
    {"STICK_RIGHT", 32767, 0},
};

// Accepts a whole decimal number within min..max, both ends included. On failure value keeps what
// it had, so callers must check the result before reading it.
bool ParseInt(const std::string& text, long long min, long long max, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses trailing text: "12x" stops at the x and fails. A lone "-" fails too,
    // since nothing is converted and end stays at the start.
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    value = v;
    return true;
}

std::string Upper(std::string s) {
    // The cast to unsigned char is required: toupper has undefined behaviour for a negative char
    // other than EOF.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int ParseKeyName(const std::string& word) {
    long long code;
    // Numbers are tried first, so "13" and "enter" both give 13. A number above 255 falls through
    // to the names, matches none and gives -1.
    if (ParseInt(word, 0, 255, code)) return static_cast<int>(code);
    const std::string upper = Upper(word);
    for (const NamedKey& k : KEY_NAMES)
        if (upper == k.name) return k.code;
    return -1;
}

// Appends to rules without clearing them. On an error the rules of the earlier lines stay in the
// list, so a caller should use it only after a true result.
bool ParseInputScript(std::istream& in, std::vector<InputRule>& rules, std::string& error) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the script.
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (w.size() < 3) {
            error = where + "expected FROM TO KEY [KEY...] or FROM TO UNFOCUSED";
            return false;
        }
        InputRule rule;
        long long from, to;
        // The upper bound of 1000000000 keeps both numbers within int for the casts below.
        if (!ParseInt(w[0], 1, 1000000000, from) || !ParseInt(w[1], 1, 1000000000, to)) {
            error = where + "FROM and TO must be frame numbers from 1";
            return false;
        }
        if (to < from) {
            error = where + "TO is before FROM";
            return false;
        }
        rule.from = static_cast<int>(from);
        rule.to = static_cast<int>(to);
        // These words count only when they stand alone after the frames. "10 20 UNFOCUSED Z" goes
        // to the key branch and is refused as an unknown key.
        if (w.size() == 3 && Upper(w[2]) == "UNFOCUSED") {
            rule.unfocused = true;
        } else if (w.size() == 3 && Upper(w[2]) == "PAD_UNPLUGGED") {
            rule.padUnplugged = true;
        } else {
            for (size_t i = 2; i < w.size(); ++i) {
                const std::string upper = Upper(w[i]);
                bool named = false;
                for (const NamedKey& k : PAD_NAMES)
                    if (upper == k.name) rule.pad.push_back(k.code), named = true;
                for (const NamedStick& k : STICK_NAMES)
                    if (upper == k.name) {
                        // Each axis is written only when the name moves it: STICK_UP STICK_LEFT
                        // gives x -32768 and y -32768. Two names on one axis do not add up; the
                        // later one wins.
                        if (k.x) rule.stickX = k.x;
                        if (k.y) rule.stickY = k.y;
                        named = true;
                    }
                if (named) continue;
                // Pad and stick names have been ruled out by now, so a failure here means no table
                // knows the word.
                const int code = ParseKeyName(w[i]);
                if (code < 0) {
                    error = where + "unknown key '" + w[i] +
                            "' (use a virtual-key code 0..255, UP DOWN LEFT RIGHT Z X C SHIFT ENTER ESCAPE, "
                            "PAD_UP ... PAD_BACK or STICK_UP ... STICK_RIGHT)";
                    return false;
                }
                rule.keys.push_back(code);
            }
        }
        rules.push_back(rule);
    }
    return true;
}

// Options may come in any order, because the checks that compare them run after the loop. Where an
// option that takes a single value is repeated, the last one wins, while --screenshot adds to a
// list.
bool ParseReplayArgs(const std::vector<std::string>& args, ReplayOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option and moves i past it, so the loop does not read the value
        // as an option. The message is built before i moves.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--workdir") {
            if (!value(options.workdir)) return false;
        } else if (a == "--frames") {
            long long n;
            if (!value(v)) return false;
            // Zero is allowed: the hook then ends the run at its first call, as 1 > 0.
            if (!ParseInt(v, 0, 1000000000, n)) {
                error = "--frames needs a frame count, not '" + v + "'";
                return false;
            }
            options.frames = static_cast<int>(n);
        } else if (a == "--input") {
            if (!value(options.inputFile)) return false;
        } else if (a == "--seed") {
            long long s;
            if (!value(v)) return false;
            if (!ParseInt(v, 0, 0xFFFFFFFFLL, s)) {
                error = "--seed needs a number 0..4294967295, not '" + v + "'";
                return false;
            }
            // A separate flag is needed because 0 is a valid seed and cannot stand for "not
            // given".
            options.hasSeed = true;
            options.seed = static_cast<uint32_t>(s);
        } else if (a == "--backend") {
            if (!value(v)) return false;
            if (v == "headless") {
                options.backend = Backend::Headless;
            } else if (v == "sdl") {
                options.backend = Backend::Sdl;
            } else {
                error = "--backend is headless or sdl, not '" + v + "'";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            const size_t colon = v.find(':');
            long long frame;
            // The split is at the first colon, so the path may hold more: "120:a:b.png" means
            // frame 120 and "a:b.png". An empty path is refused.
            if (colon == std::string::npos || !ParseInt(v.substr(0, colon), 1, 1000000000, frame) ||
                colon + 1 == v.size()) {
                error = "--screenshot needs FRAME:PATH, not '" + v + "'";
                return false;
            }
            options.screenshots.emplace_back(static_cast<int>(frame), v.substr(colon + 1));
        } else if (a == "--stage") {
            long long n;
            if (!value(v)) return false;
            if (!ParseInt(v, 1, 8, n)) {
                error = "--stage needs a stage 1..8 (8 is the ending), not '" + v + "'";
                return false;
            }
            options.stage = static_cast<int>(n);
        } else if (a == "--clock") {
            long long n;
            if (!value(v)) return false;
            if (!ParseInt(v, 0, 200000, n)) {
                error = "--clock needs a frame 0..200000, not '" + v + "'";
                return false;
            }
            options.clock = static_cast<int>(n);
        } else if (a == "--keep-lives") {
            options.keepLives = true;
        } else if (a == "--pilot") {
            options.pilot = true;
        } else if (a == "--expect-clears") {
            long long first, last;
            if (!value(v)) return false;
            const size_t dash = v.find('-');
            // The first number must parse before it serves as the lower bound of the second. "2-5"
            // gives 2 and 5, "5-2" fails since 2 is below 5, and one stage is written "3-3".
            if (dash == std::string::npos || !ParseInt(v.substr(0, dash), 1, 7, first) ||
                !ParseInt(v.substr(dash + 1), first, 7, last)) {
                error = "--expect-clears needs FIRST-LAST, stages 1..7, not '" + v + "'";
                return false;
            }
            options.expectFirst = static_cast<int>(first);
            options.expectLast = static_cast<int>(last);
        } else if (a == "--frame-times") {
            if (!value(options.frameTimesFile)) return false;
        } else if (a == "--audio-out") {
            if (!value(options.audioOutFile)) return false;
        } else if (a == "--replay") {
            if (!value(options.replayFile)) return false;
        } else if (a == "--state") {
            options.printState = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (options.workdir.empty()) {
        error = "--workdir DIR is required";
        return false;
    }
    if (!options.replayFile.empty()) {
        // The clock is tested with >= 0 because its off value is -1 and 0 is a real setting; stage
        // is off at 0.
        if (!options.inputFile.empty() || options.pilot || options.stage || options.clock >= 0 || options.hasSeed ||
            options.keepLives) {
            error =
                "--replay plays the file's own input and seed: no --input, --seed, --pilot, --stage, --clock "
                "or --keep-lives with it";
            return false;
        }
        // In practice no limit: the hook ends the run when playback is over. A smaller --frames
        // cuts playback short, which RunReplay reports as a failure.
        if (options.frames < 0) options.frames = 1000000000;
    }
    if (options.frames < 0) {
        error = "--frames N is required";
        return false;
    }
    return true;
}

void JumpToStage(int stage) {
    // Runs while StageNumber still names the stage being left; StageStart comes last so that it
    // finds the new number and mode.
    StageEnd();
    StageNumber = stage;
    if (stage == 8) GameMode = MODE_ENDING;
    // The hook calls TrackProgress right after a jump, and a flag left over from the old stage
    // would be recorded as a clear of the new one.
    StageClearFlag = 0;
    StageStart();
}

namespace {
// The floor for Lives, meaningful only while livesStage is not 0.
int livesAtStageStart = 0;
int livesStage = 0;  // the stage whose start Lives was taken at; 0: none yet
}  // namespace

// The floor lives in file statics, which outlast a run. RunReplay calls this so that a second run
// in the same process takes its own floor.
void ResetKeepLives() { livesStage = 0; }

void KeepLivesFrame() {
    if (GameMode != MODE_PLAY && GameMode != MODE_ENDING) {
        // Forgetting the stage outside play makes a new game take a fresh floor, even when it
        // begins on the same stage.
        livesStage = 0;
        return;
    }
    // A change of stage takes the current Lives as the new floor, so lives gained earlier are
    // kept.
    if (StageNumber != livesStage) {
        livesStage = StageNumber;
        livesAtStageStart = Lives;
    }
    if (Lives < livesAtStageStart) Lives = livesAtStageStart;
    // A lethal hit resolves early in the coming frame and the continue menu
    // opens later in the same frame: make room for the life it takes.
    const bool autoBomb = Bombs > 0 && AutoBombSetting == 1;
    // With a floor of 3 and Lives at 3, a pending hit raises Lives to 4 and the loss brings it
    // back to 3. The <= test stops the spare from piling up if the hit stays pending for another
    // frame. With 5 lives nothing is added, since the drop to 4 stays above the floor.
    if (HitPending == 2 && !autoBomb && Lives <= livesAtStageStart) Lives += 1;
}

// Meant to run once per frame on the same p, since it finds the start of a boss fight by comparing
// with the call before.
void TrackProgress(StageProgress& p, int engineFrame) {
    if (GameMode == MODE_ENDING || StageNumber == 8) p.endingSeen = true;
    // Waits for endingSeen because the run also begins in the front end, which must not count as
    // coming back. The first such frame is kept.
    if (p.endingSeen && p.titleFrame == 0 && GameMode <= MODE_FRONT_END_LAST) p.titleFrame = engineFrame;
    // Besides skipping menus, this keeps StageNumber within the nine-entry arrays below.
    if (GameMode != MODE_PLAY || StageNumber < 1 || StageNumber > 7) return;
    p.lastStage = StageNumber;
    p.lastStageFrame = FrameCounter;
    // Mid-bosses hold the timeline too: the boss is the last fight before the clear.
    const bool boss = BossActive != 0;
    // A new fight overwrites the older frame until the stage is cleared. With a mid-boss at frame
    // 2000 and the boss at 6000, bossFrame ends as 6000, and a fight after the clear leaves it
    // alone.
    if (boss && !p.bossWasActive && p.clearFrame[StageNumber] == 0) p.bossFrame[StageNumber] = engineFrame;
    p.bossWasActive = boss;
    if (StageClearFlag != 0 && p.clearFrame[StageNumber] == 0) p.clearFrame[StageNumber] = engineFrame;
}

// Reports the first failure in stage order. Stages must lie in 1..7, as ParseReplayArgs ensures,
// because they index the progress arrays directly.
std::string CheckProgress(const StageProgress& p, int first, int last, int frames) {
    const std::string where = "; reached stage " + std::to_string(p.lastStage) + " at stage frame " +
                              std::to_string(p.lastStageFrame) + " (run of " + std::to_string(frames) + " frames)";
    for (int s = first; s <= last; ++s) {
        // Tested before the clear, so the message tells a run that never met the boss from one
        // that could not beat it.
        if (p.bossFrame[s] == 0) return "stage " + std::to_string(s) + ": boss never reached" + where;
        if (p.clearFrame[s] == 0) return "stage " + std::to_string(s) + ": boss not cleared" + where;
    }
    // Only a run through stage 6 or 7 goes on into the ending.
    if (last < 6) return "";
    if (!p.endingSeen) return "the ending never began" + where;
    // GameMode is read live here, not from p, so the call has to come before the game is shut
    // down.
    if (p.titleFrame == 0)
        return "the run did not come back to the title (GameMode " + std::to_string(GameMode) + ")" + where;
    return "";
}

// Works out the whole input state afresh from the rules, so keys need no release events: with "10
// 20 Z", frame 21 finds Z mentioned but not held and lets it go. Overlapping rules add their keys
// together.
void ApplyInputForFrame(const std::vector<InputRule>& rules, int frame) {
    std::set<int> held;
    bool focused = true;
    bool padHeld[PAD_CONTROL_COUNT] = {};
    bool padNamed = false, padUnplugged = false;
    int stickX = 0, stickY = 0;
    for (const InputRule& r : rules) {
        // Gathered before the frame test, so a pad named anywhere in the script is plugged in from
        // the first frame, not just while its rule is active.
        padNamed = padNamed || !r.pad.empty() || r.stickX || r.stickY || r.padUnplugged;
        if (frame < r.from || frame > r.to) continue;
        if (r.unfocused) focused = false;
        if (r.padUnplugged) padUnplugged = true;
        held.insert(r.keys.begin(), r.keys.end());
        for (int control : r.pad) padHeld[control] = true;
        // With several active rules the last one to push an axis decides it; with none the axis
        // returns to 0, the centre.
        if (r.stickX) stickX = r.stickX;
        if (r.stickY) stickY = r.stickY;
    }
    if (padNamed) {
        Engine_PlugVirtualPad(!padUnplugged);
        for (int control = 0; control < PAD_CONTROL_COUNT; ++control)
            Engine_SetVirtualPadControl(control, padHeld[control]);
        Engine_SetVirtualPadStick(stickX, stickY);
    }
    // Keys the script never names are left untouched, so another source can hold them.
    std::set<int> mentioned;
    for (const InputRule& r : rules) mentioned.insert(r.keys.begin(), r.keys.end());
    for (int key : mentioned) Engine_SetKey(key, held.count(key) != 0);
    Engine_SetFocus(focused);
}

// Returns 2 when a file or folder named in the options cannot be used, 1 when the replay is
// refused, the game does not start or a check fails, and 0 otherwise.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<InputRule> rules;
    if (!options.inputFile.empty()) {
        std::ifstream in(options.inputFile);
        if (!in) {
            err << "kestrelune-replay: cannot read input file " << options.inputFile << "\n";
            return 2;
        }
        std::string error;
        if (!ParseInputScript(in, rules, error)) {
            err << "kestrelune-replay: " << options.inputFile << ": " << error << "\n";
            return 2;
        }
    }
    // Screenshot paths are taken relative to where the tool was started.
    std::vector<std::pair<int, std::string>> shots = options.screenshots;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        for (auto& s : shots)
            if (!s.second.empty() && s.second[0] != '/') s.second = std::string(cwd) + "/" + s.second;
    std::ofstream frameTimes;
    if (!options.frameTimesFile.empty()) {
        // Opened before the change of directory below, like the input script and the audio file,
        // so that relative paths start from where the tool was called.
        frameTimes.open(options.frameTimesFile);
        if (!frameTimes) {
            err << "kestrelune-replay: cannot write frame times to " << options.frameTimesFile << "\n";
            return 2;
        }
        frameTimes << "# frame sim_us draw_us present_us\n";
    }
    std::FILE* audioOut = nullptr;
    if (!options.audioOutFile.empty()) {
        if (options.backend != Backend::Headless) {
            err << "kestrelune-replay: --audio-out needs the headless backend\n";
            return 2;
        }
        audioOut = std::fopen(options.audioOutFile.c_str(), "wb");
        if (!audioOut) {
            err << "kestrelune-replay: cannot write audio to " << options.audioOutFile << "\n";
            return 2;
        }
    }
    int timedFrame = 0;
    // Writes a frame's times once. The hook and the code after the loop both call it, and
    // timedFrame drops the repeat when no newer frame has finished.
    auto writeFrameTimes = [&] {
        const FrameTimes t = Engine_LastFrameTimes();
        if (!frameTimes.is_open() || t.frame <= timedFrame) return;
        timedFrame = t.frame;
        char line[96];
        std::snprintf(line, sizeof line, "%d %.1f %.1f %.1f\n", t.frame, t.simUs, t.drawUs, t.presentUs);
        frameTimes << line;
    };
    if (chdir(options.workdir.c_str()) != 0) {
        err << "kestrelune-replay: cannot enter working directory " << options.workdir << "\n";
        return 2;
    }

    Engine_SelectBackend(options.backend);
    // A local copy, because playback takes this aid from the flags in the replay file: the run
    // must get the same lives as the recorded one.
    bool keepLives = options.keepLives;
    if (!options.replayFile.empty()) {
        std::string why;
        const std::string path =
            options.replayFile[0] == '/' ? options.replayFile : std::string(cwd) + "/" + options.replayFile;
        if (!StartReplayPlayback(path, true, why)) {
            err << "kestrelune-replay: " << options.replayFile << " refused: " << why << "\n";
            return 1;
        }
        keepLives = (PlaybackReplay().flags & REPLAY_KEEP_LIVES) != 0;
        // In a window, as the game shows it.
        ShowReplayViewer(options.backend == Backend::Sdl);
    }
    SetReplayAids(options.keepLives ? REPLAY_KEEP_LIVES : 0);
    // Runs that move the game by hand are no game a replay could repeat.
    SetReplayRecording(options.replayFile.empty() && options.stage == 0 && options.clock < 0);
    // Set before the game starts, and taken back at the end so that it does not reach a later run.
    if (options.hasSeed) SetRandSeedOverride(true, options.seed);
    int status = 0;
    const int frames = options.frames;
    bool jumped = false;
    bool clocked = false;
    StageProgress progress;
    ResetPilot();
    ResetKeepLives();
    // The hook captures locals by reference, so it must be removed before this function returns.
    // It is called with the number of the frame about to run, and false ends the run without that
    // frame.
    Engine_SetFrameHook([&](int frame) {
        // The frame before this one has finished: its times and screenshots are due.
        writeFrameTimes();
        for (const auto& [shotFrame, path] : shots) {
            // A picture of frame 120 is saved when the hook is called for frame 121.
            if (shotFrame != frame - 1) continue;
            if (!Engine_SaveScreenshot(path.c_str())) {
                err << "kestrelune-replay: could not save a screenshot of frame " << shotFrame << " to " << path;
                if (options.backend == Backend::Headless)
                    err << " (the headless backend draws nothing; use --backend sdl for screenshots)";
                err << "\n";
                status = 1;
            }
        }
        // Comes after the screenshots so that the last frame can be captured: with --frames 600,
        // the call for 601 saves frame 600 and then stops.
        if (frame > frames) return false;
        if (!options.replayFile.empty() && ReplayPlaybackOver()) return false;
        if (frame == 1 && audioOut) headless::CaptureAudio(audioOut);
        ApplyInputForFrame(rules, frame);
        // The jump waits until the game is in play and not paused, and happens once.
        if (options.stage > 0 && !jumped && GameMode == MODE_PLAY && PauseState == 0) {
            JumpToStage(options.stage);
            jumped = true;
        }
        // When a stage is also asked for, the clock waits for the jump, or it would be spent on
        // the stage being left.
        if (options.clock >= 0 && !clocked && (options.stage == 0 || jumped) && GameMode == MODE_PLAY &&
            PauseState == 0 && FrameCounter == 0) {
            FrameCounter = options.clock;
            // A clock in the stage-clear range stands for the boss's destruction.
            if (options.clock >= 99850) StageClearFlag = 1;
            clocked = true;
        }
        if (options.expectFirst > 0) {
            // Follows the jump and the clock change, so progress is recorded for the state the
            // coming frame starts from.
            TrackProgress(progress, frame);
            if (options.stopAtTitle && progress.titleFrame > 0) return false;
        }
        if (keepLives) KeepLivesFrame();
        // Follows the scripted input, so where both write the same key the pilot has the last
        // word.
        if (options.pilot) PilotFrame();
        if (options.beforeFrame) options.beforeFrame(frame);
        // Runs after beforeFrame, so the condition can look at what that callback has just
        // changed.
        if (options.until && options.until(frame)) return false;
        return true;
    });

    FrameCounterAlways = true;
    Engine_TimeDrawingApart(frameTimes.is_open());
    // A program that cannot start (its reason is in the log) is a failed run.
    if (GameStartUp())
        EngineInterface->System_Start();
    else
        status = 1;
    // Picks up the last frame when the loop ended without another call to the hook.
    writeFrameTimes();
    if (audioOut) {
        // Capture is stopped before the file is closed, so the mixer is not left with a closed
        // handle.
        headless::CaptureAudio(nullptr);
        std::fclose(audioOut);
    }
    if (options.expectFirst > 0) {
        // Printed before the verdict, so a failed run still shows how far it got; 0 means never.
        for (int s = options.expectFirst; s <= options.expectLast; ++s)
            out << "Stage" << s << "Boss=" << progress.bossFrame[s] << "\nStage" << s
                << "Clear=" << progress.clearFrame[s] << "\n";
        out << "TitleFrame=" << progress.titleFrame << "\n";
        const std::string failure = CheckProgress(progress, options.expectFirst, options.expectLast, frames);
        if (!failure.empty()) {
            err << "kestrelune-replay: " << failure << "\n";
            status = 1;
        }
    }
    // A replay has to be played to its end to count, so a --frames limit below its length gives
    // status 1.
    if (!options.replayFile.empty() && !ReplayPlaybackOver()) {
        err << "kestrelune-replay: the run ended at frame " << ReplayPlaybackFrame() << " of the replay's "
            << PlaybackReplay().frames << "\n";
        status = 1;
    }
    // Taken before GameShutDown, so the report describes the state the run ended in.
    if (options.printState) out << StateReport();
    GameShutDown();
    if (!options.replayFile.empty()) {
        if (!ReplayPlaybackOk()) {
            err << "kestrelune-replay: " << ReplayPlaybackMessage() << "\n";
            status = 1;
        } else if (options.printState) {
            out << "ReplayFrames=" << PlaybackReplay().frames << "\n";
        }
    } else if (!LastSavedReplay().empty() && options.printState) {
        // On standard error: the state lines of two runs of one script stay equal.
        char hash[24];
        // Sixteen hex digits and the terminator need 17 of the 24 bytes; the zero padding keeps
        // the width fixed.
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(LastSavedReplayHash()));
        err << "ReplaySaved=" << options.workdir << "/" << LastSavedReplay() << "\nReplayEndHash=" << hash << "\n";
    }
    // From here on, settings that would outlast the run are put back: recording, viewer, hook,
    // timing, keys, focus and seed. A caller that starts another run in this process relies on it.
    SetReplayRecording(true);
    ShowReplayViewer(false);
    PracticeRecordLocked = false;
    Engine_SetFrameHook(nullptr);
    Engine_TimeDrawingApart(false);
    Engine_ReleaseAllKeys();
    Engine_SetFocus(true);
    if (options.hasSeed) SetRandSeedOverride(false);
    return status;
}
