// What the page reads of a replay it was asked to play (index.html?replay=):
// whether playback is over, and then the runner's --state lines, so the state
// the browser ends in can be set beside the desktop's.
#include <emscripten.h>

#include <string>

#include "shell/game_state.h"
#include "shell/replay.h"

// 0 while a replay plays (or none was given), 1 when it ended as recorded,
// 2 when it stopped early (ReplayPlaybackMessage says why).
extern "C" EMSCRIPTEN_KEEPALIVE int kl_page_replay_end() {
    if (!ReplayPlaybackOver()) return 0;
    return ReplayPlaybackOk() ? 1 : 2;
}

// The state lines as the runner prints them after a playback: StateReport,
// then ReplayFrames or, for a playback that stopped, ReplayStopped.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kl_page_replay_report() {
    // Asked for once, between frames: the text outlives the call for the page to copy.
    static std::string report;
    report = StateReport();
    if (ReplayPlaybackOk())
        report += "ReplayFrames=" + std::to_string(PlaybackReplay().frames) + "\n";
    else
        report += "ReplayStopped=" + ReplayPlaybackMessage() + "\n";
    return report.c_str();
}
