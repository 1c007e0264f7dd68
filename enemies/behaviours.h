// Enemy behaviours: one routine per type, chosen by the enemy's type, run
// from inside the enemy step; each returns the drawing mode.
#pragma once

#include "enemies/enemy_types.h"

// Runs the behaviour of the enemy's type and returns its drawing mode.
int RunBehaviour(int slot);

// A stand-in for test tools (the test scene's waves, a test's inert
// targets): when set and true for a slot, the type's routine is skipped and
// the enemy is drawn with its first frame. The game itself never sets it;
// unset it costs one test per enemy step.
using BehaviourStandInFn = bool (*)(int slot);
extern BehaviourStandInFn BehaviourStandIn;

// Speed burst at startAge + 1 decaying by amount / (endAge - startAge) per
// frame up to age endAge + 1; a speed of 0.2 or less becomes 0.
void EnemySpeedPulse(float amount, int endAge, int startAge, int slot);
