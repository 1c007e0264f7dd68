// kestrelune-scene: the whole program from start-up, with the scripted pilot
// starting a game and playing the test scene; options as kestrelune-replay.
#include <iostream>

#include "shell/state.h"
#include "tools/replay/replay.h"
#include "tools/scene/scene.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ReplayOptions options;
    std::string error;
    if (!ParseReplayArgs(args, options, error)) {
        std::cerr << "kestrelune-scene: " << error << "\n"
                  << "usage: kestrelune-scene --workdir DIR --frames N [--backend headless|sdl]\n"
                  << "       [--screenshot FRAME:PATH]... [--seed S] [--state] [--input FILE]\n";
        return 2;
    }
    ResetScene();
    options.beforeFrame = [](int frame) {
        ScenePilot(frame);
        SceneStep();
    };
    const int status = RunReplay(options, std::cout, std::cerr);
    std::cout << "scene: spawned " << SceneStats.spawned << " enemies, destroyed " << SceneStats.kills << ", fired "
              << SceneStats.bullets << " bullets and " << SceneStats.lasers << " lasers; score " << Score << "\n";
    return status;
}
