// How each large craft ends: the shared death sequence with the type's end
// age, sinking, and what it does as the sequence begins and ends.
#pragma once

#include "enemies/kit.h"

struct LargeDeath {
    DeathStyle style;
    bool cancelLasersAtStart = false;  // the beams go when it is hit, not with the final kill
    bool heavyMaxHp = false;           // maxHp := 50000 as it starts dying
    bool finalSound = true;            // sound 7 with the final kill
};

// hp <= 0: start the sequence (intangible, age -200) as the row says.
void BeginLargeDeath(int slot, const LargeDeath& d);
// While the enemy is dying (age < 0) runs one frame of the sequence and, on
// its last frame, the ending (kill, sound 7 where the row has it, free).
// Returns true while dying: the behaviour then does nothing else.
bool LargeDeathFrame(int slot, const LargeDeath& d);
