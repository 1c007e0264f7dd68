// The boss arena of the test scene: `--boss TYPE` brings one boss (and its
// parts) onto an empty field as its stage script would, on its own stage and
// at the stage frame it arrives, and the scripted pilot fights it.
#pragma once

#include <string>
#include <vector>

struct ArenaOptions {
    int boss = 0;  // 0: no arena
};
extern ArenaOptions Arena;

// Takes --boss TYPE out of args; false with an error on a bad value. The
// play level is the scene's --level.
bool ParseArenaArgs(std::vector<std::string>& args, ArenaOptions& options, std::string& error);
// True when the type can be brought into the arena.
bool ArenaKnowsBoss(int type);
// The stage the boss is fought on (0 for an unknown type). A game cannot
// start on stage 7: the runner moves it there (its --stage aid).
int ArenaStage(int type);
// The arena's work before frame `engineFrame` (instead of the scene's waves).
void ArenaStep(int engineFrame);
// The engine frame the boss came in on, and the one on which its fight was
// found ended (BossActive cleared), or -1.
int ArenaFightEnd();
int ArenaFightStart();
// Where the fight stands: the boss slot's type, age and health, lives left.
std::string ArenaReport();
