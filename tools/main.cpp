// The game's executable.
#include <cstdio>
#include <cstring>

#include "engine/backend.h"
#include "shell/replay_viewer.h"
#include "shell/startup.h"

namespace {

// Turns the command line into a normal game, a replay viewing, or a printed text and an exit. The
// text goes to standard output when asked for and to standard error after an unknown option.
const char* const USAGE =
    "Usage: kestrelune [--help | --version | --replay FILE]\n"
    "\n"
    "Kestrelune, a vertically scrolling shoot-'em-up.\n"
    "Run it in the folder that holds the resource pack orvalde.dat; the settings\n"
    "file, kestrelune.log and the pause-screen capture are written there too.\n"
    "The installed launcher kestrelune-launch does this in ~/.local/share/kestrelune.\n"
    "\n"
    "  --replay FILE  watch a replay (the data folder's replays/ holds the last games):\n"
    "             Space pauses, F or Tab held plays fast, Escape leaves\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    const char* replay = nullptr;
    for (int i = 1; i < argc; ++i) {
        // With no FILE after it, --replay falls through to the unknown-option exit with status 2.
        // When it is given twice, the later file is played.
        if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc) {
            replay = argv[++i];
            continue;
        }
        // Arguments are taken in order: "--help --bogus" prints the text and returns 0, while
        // "--bogus --help" returns 2 before the help is seen.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kestrelune %s\n", KESTRELUNE_VERSION);
            return 0;
        }
        std::fprintf(stderr, "kestrelune: unknown option %s\n\n%s", argv[i], USAGE);
        return 2;
    }
    // Both switches are set ahead of the branch below, so they hold for a game and for a replay
    // alike.
    Engine_AllowDialogs(true);
    // A game nobody can see is no game: no offscreen or dummy video, even when named.
    Engine_AllowHiddenVideo(false);
    return replay ? GameMainReplay(replay) : GameMain();
}
