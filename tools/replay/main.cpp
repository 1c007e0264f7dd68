// kestrelune-replay entry point.
#include <iostream>

#include "tools/replay/replay.h"

namespace {

// Command-line front of the replay tool: it answers a help request itself, lets ParseReplayArgs
// fill the options, and passes them to RunReplay, whose result becomes the exit status. This short
// text is kept apart from HELP because a bad option prints it alone, while a help request prints
// both.
const char* const USAGE =
    "usage: kestrelune-replay --workdir DIR --frames N [--input FILE] [--seed S]\n"
    "       [--backend headless|sdl] [--screenshot FRAME:PATH]... [--state] [--frame-times FILE]\n"
    "       [--audio-out FILE]\n"
    "       [--stage N] [--clock F] [--pilot] [--keep-lives] [--expect-clears A-B]\n"
    "       kestrelune-replay --workdir DIR --replay FILE [--state] [--backend headless|sdl] [--screenshot F:PATH]\n";

// Starts with an empty line because it is always printed straight after USAGE, never by itself.
const char* const HELP =
    "\n"
    "Runs Kestrelune's own start-up and frame loop for N frames, holding keys as an\n"
    "input file says, and reports the game state.\n"
    "\n"
    "  --workdir DIR          the working folder (orvalde.dat there; the settings file is made there)\n"
    "  --frames N             frames to run\n"
    "  --input FILE           one rule a line: FROM TO KEY [KEY...] holds the keys on frames\n"
    "                         FROM..TO; keys are decimal codes or UP DOWN LEFT RIGHT Z X C SHIFT\n"
    "                         ENTER ESCAPE; FROM TO UNFOCUSED takes the focus away; # comments\n"
    "  --seed S               the seed a new game uses instead of the clock\n"
    "  --backend headless|sdl headless (the default: no window) or sdl (a window; without a display\n"
    "                         run it under xvfb-run -a, or name SDL_VIDEODRIVER=offscreen)\n"
    "  --screenshot FRAME:PATH  a PNG of the screen after that frame (needs --backend sdl)\n"
    "  --state                print Name=value lines and the StateHash at the end (and, when a game\n"
    "                         was recorded, ReplaySaved=FILE and ReplayEndHash=HASH on standard error)\n"
    "  --replay FILE          play a replay file (replays/ of the data folder) from its start, checking\n"
    "                         its hashes; the run ends with it (exit status 1 when it does not reproduce)\n"
    "  --frame-times FILE     one line a frame: frame sim_us draw_us present_us (simulation with its\n"
    "                         quad hand-over, the driver's drawing waited for, the scaled present)\n"
    "  --stage N              test aid: once a game is in play, move it to stage N (1..7, 8 the ending)\n"
    "  --clock F              test aid: set the stage clock to F once its lead-in is over\n"
    "  --pilot                the built-in pilot plays (it presses nothing outside play)\n"
    "  --keep-lives           test aid: lives never fall below their value at the stage's start\n"
    "  --expect-clears A-B    fail unless every boss of stages A..B is reached and cleared\n"
    "  --help                 show this text and exit\n"
    "\n"
    "Exit status: 0 done, 1 the program could not start or a check failed, 2 bad options.\n";

}  // namespace

int main(int argc, char** argv) {
    // Starts at argv + 1, so the parser gets the arguments without the program's name.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is looked for in the whole list before anything is parsed, so it wins over mistakes
    // elsewhere: "--bogus --help" prints the help and returns 0. The scan does not know which
    // arguments are values, so "--input -h" counts as a request for help too.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << USAGE << HELP;
            return 0;
        }
    }
    ReplayOptions options;
    std::string error;
    // The parser reports failure by returning false with the reason in error; the options are not
    // used in that case. Status 2 lets a calling script tell a mistyped command from a run that
    // failed, which HELP gives as 1.
    if (!ParseReplayArgs(args, options, error)) {
        std::cerr << "kestrelune-replay: " << error << "\n" << USAGE << "(kestrelune-replay --help says more)\n";
        return 2;
    }
    // The streams are passed in rather than named inside the run, so this is the one place that
    // ties its output to the process's standard output and standard error.
    return RunReplay(options, std::cout, std::cerr);
}
