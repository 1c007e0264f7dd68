// kestrelune-replay entry point.
#include <iostream>

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ReplayOptions options;
    std::string error;
    if (!ParseReplayArgs(args, options, error)) {
        std::cerr << "kestrelune-replay: " << error << "\n"
                  << "usage: kestrelune-replay --workdir DIR --frames N [--input FILE] [--seed S]\n"
                  << "       [--backend headless|sdl] [--screenshot FRAME:PATH]... [--state] [--frame-times FILE]\n"
                  << "       [--audio-out FILE]\n"
                  << "       [--stage N] [--clock F] [--pilot] [--keep-lives] [--expect-clears A-B]\n";
        return 2;
    }
    return RunReplay(options, std::cout, std::cerr);
}
