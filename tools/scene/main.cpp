// kestrelune-scene: the whole program from start-up, with the scripted pilot
// starting a game and playing the test scene; options as kestrelune-replay,
// plus --enemy TYPE[:ALPHA] (repeatable) for real enemies instead of the
// waves, --level 1|2 for the play level and --hold-fire for a pilot that only
// dodges (to watch the enemies).
#include <iostream>

#include "core/state.h"
#include "tools/replay/replay.h"
#include "tools/scene/arena.h"
#include "tools/scene/scene.h"

namespace {

// Succeeds only for plain decimal digits within lo..hi; a sign, a space or empty text fails. `out`
// is written only on success, so a rejected value leaves the caller's default in place.
bool ParseNumber(const std::string& text, int lo, int hi, int& out) {
    // Nine digits at most keeps n at 999999999 or below, which fits a 32-bit int, so the sum in
    // the loop cannot overflow before the range check.
    if (text.empty() || text.size() > 9) return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < lo || n > hi) return false;
    out = n;
    return true;
}

// Lives at namespace scope so that the captureless frame hook in main can read it. Only `shoot` is
// changed here; the bomb and hyper frames keep their PilotPlan defaults.
PilotPlan Plan;

// Takes the scene's own options out of args.
bool ParseSceneArgs(std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> rest;
    SceneEnemyRequest requests[SCENE_MAX_REQUESTS];
    int count = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--hold-fire") {
            Plan.shoot = false;
            continue;
        }
        if (a != "--enemy" && a != "--level") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so `--level --hold-fire`
        // fails as a bad level.
        const std::string v = args[++i];
        if (a == "--level") {
            if (!ParseNumber(v, 1, 2, SceneLevel)) {
                error = "--level needs 1 or 2, not '" + v + "'";
                return false;
            }
            continue;
        }
        // Checked before the store below, so a seventeenth request is refused and never written
        // past the array.
        if (count == SCENE_MAX_REQUESTS) {
            error = "at most 16 --enemy options";
            return false;
        }
        const size_t colon = v.find(':');
        SceneEnemyRequest r;
        // Without a colon, find gives npos and substr(0, npos) is the whole text: `15` is type 15
        // with the default alpha 255. `15:128` gives alpha 128, and `15:` fails because the alpha
        // text is empty.
        if (!ParseNumber(v.substr(0, colon), 1, 92, r.type) ||
            (colon != std::string::npos && !ParseNumber(v.substr(colon + 1), 0, 255, r.alpha))) {
            error = "--enemy needs TYPE[:ALPHA] with a type 1..92 and alpha 0..255, not '" + v + "'";
            return false;
        }
        requests[count++] = r;
    }
    // Replaced only after the loop, since `a` refers into args; what stays is left for the next
    // parser.
    args = rest;
    // The requests are copied out of the local array. A count of 0 keeps the waves.
    return SetSceneEnemies(requests, count);
}

const char* const USAGE =
    "usage: kestrelune-scene --workdir DIR --frames N [--backend headless|sdl]\n"
    "       [--screenshot FRAME:PATH]... [--seed S] [--state] [--input FILE] [--frame-times FILE]\n"
    "       [--enemy TYPE[:ALPHA]]... [--boss TYPE] [--level 1|2] [--hold-fire]\n";

// The type range, the 720 frames and the limit of 16 are written out by hand, so they must be kept
// in step with SCENE_LOOP_FRAMES, SCENE_MAX_REQUESTS and the checks above.
const char* const HELP =
    "\n"
    "Starts the real program, goes through the menus and plays a test scene with a\n"
    "scripted pilot: stand-in waves, or real enemies, or one boss in its arena.\n"
    "Takes kestrelune-replay's options (--workdir, --frames, --backend, --screenshot,\n"
    "--seed, --state, --input, --frame-times; kestrelune-replay --help), and:\n"
    "\n"
    "  --enemy TYPE[:ALPHA]   a real enemy type (1..92) instead of the stand-in waves, entering\n"
    "                         at its usual place on frame 1 and every 720 frames (up to 16)\n"
    "  --boss TYPE            one boss or boss form, brought in on an empty field of its stage as\n"
    "                         the stage brings it, and fought by the pilot; prints the frames it\n"
    "                         came in and the fight was over (-1: still on). Types: mid-bosses and\n"
    "                         bosses 7 9 (stage 1), 19 20 24 25 (2), 32 33 35 36 38 (3),\n"
    "                         43 44 45 47 48 (4), 60 64 67 68 69 (5), 77 82 84 87 88 (6), 89 90 92 (7)\n"
    "  --level 1|2            the play level\n"
    "  --hold-fire            the pilot dodges without shooting\n"
    "  --help                 show this text and exit\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before any parsing, so help is shown even beside options that would be rejected.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << USAGE << HELP;
            return 0;
        }
    }
    ReplayOptions options;
    std::string error;
    // Each parser gets what the earlier ones left in args, and the first failure stops the chain
    // with its message in `error`.
    if (!ParseArenaArgs(args, Arena, error) || !ParseSceneArgs(args, error) || !ParseReplayArgs(args, options, error)) {
        std::cerr << "kestrelune-scene: " << error << "\n" << USAGE << "(kestrelune-scene --help says more)\n";
        return 2;
    }
    // Clears counters and slot states but not the requests or SceneLevel, so it can follow the
    // parsing.
    ResetScene();
    options.beforeFrame = [](int frame) {
        ScenePilot(frame, Plan);
        SceneStep();
    };
    // Replaces the scene's hook instead of adding to it.
    if (Arena.boss) options.beforeFrame = ArenaStep;
    // An explicit stage option wins, as only an unset stage (0) is changed.
    if (Arena.boss && options.stage == 0 && ArenaStage(Arena.boss) == 7) options.stage = 7;
    const int status = RunReplay(options, std::cout, std::cerr);
    if (Arena.boss)
        std::cout << "arena: boss " << Arena.boss << " came in on frame " << ArenaFightStart()
                  << ", fight over on frame " << ArenaFightEnd() << "; " << ArenaReport() << "\n";
    // `spawned` counts the scene's own wave enemies; those brought in by --enemy do not raise it.
    std::cout << "scene: spawned " << SceneStats.spawned << " enemies, destroyed " << SceneStats.kills << ", fired "
              << SceneStats.bullets << " bullets and " << SceneStats.lasers << " lasers; score " << Score << "\n";
    return status;
}
