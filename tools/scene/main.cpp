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

bool ParseNumber(const std::string& text, int lo, int hi, int& out) {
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
        const std::string v = args[++i];
        if (a == "--level") {
            if (!ParseNumber(v, 1, 2, SceneLevel)) {
                error = "--level needs 1 or 2, not '" + v + "'";
                return false;
            }
            continue;
        }
        if (count == SCENE_MAX_REQUESTS) {
            error = "at most 16 --enemy options";
            return false;
        }
        const size_t colon = v.find(':');
        SceneEnemyRequest r;
        if (!ParseNumber(v.substr(0, colon), 1, 92, r.type) ||
            (colon != std::string::npos && !ParseNumber(v.substr(colon + 1), 0, 255, r.alpha))) {
            error = "--enemy needs TYPE[:ALPHA] with a type 1..92 and alpha 0..255, not '" + v + "'";
            return false;
        }
        requests[count++] = r;
    }
    args = rest;
    return SetSceneEnemies(requests, count);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ReplayOptions options;
    std::string error;
    if (!ParseArenaArgs(args, Arena, error) || !ParseSceneArgs(args, error) || !ParseReplayArgs(args, options, error)) {
        std::cerr << "kestrelune-scene: " << error << "\n"
                  << "usage: kestrelune-scene --workdir DIR --frames N [--backend headless|sdl]\n"
                  << "       [--screenshot FRAME:PATH]... [--seed S] [--state] [--input FILE] [--frame-times FILE]\n"
                  << "       [--enemy TYPE[:ALPHA]]... [--boss TYPE] [--level 1|2] [--hold-fire]\n";
        return 2;
    }
    ResetScene();
    options.beforeFrame = [](int frame) {
        ScenePilot(frame, Plan);
        SceneStep();
    };
    if (Arena.boss) options.beforeFrame = ArenaStep;
    if (Arena.boss && options.stage == 0 && ArenaStage(Arena.boss) == 7) options.stage = 7;
    const int status = RunReplay(options, std::cout, std::cerr);
    if (Arena.boss)
        std::cout << "arena: boss " << Arena.boss << " came in on frame " << ArenaFightStart()
                  << ", fight over on frame " << ArenaFightEnd() << "; " << ArenaReport() << "\n";
    std::cout << "scene: spawned " << SceneStats.spawned << " enemies, destroyed " << SceneStats.kills << ", fired "
              << SceneStats.bullets << " bullets and " << SceneStats.lasers << " lasers; score " << Score << "\n";
    return status;
}
