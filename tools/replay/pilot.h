// The runner's built-in pilot (kestrelune-replay --pilot): it plays from the
// game's state each frame and writes only the key state, as a player would.
// It presses nothing outside play: the runner's input starts the game, the
// results panel moves on by itself, and back at the title it stays idle.
#pragma once

struct PilotDecision {
    int dx = 0, dy = 0;  // -1, 0, 1
    bool laser = false;  // hold the shot key (laser)
    bool rapid = false;  // hold the rapid-fire key
    bool bomb = false;
    bool hyper = false;
    float danger = 0;  // of the move chosen
};

// Forgets what the pilot holds (a new run).
void ResetPilot();
// What the pilot would do this frame, without pressing anything.
PilotDecision PilotDecide();
// Decides and holds the keys for the frame about to run.
void PilotFrame();
