// The large-craft endings.
#include "enemies/large_death.h"

#include "enemies/bullets.h"

// A negative age is the whole dying state: BeginLargeDeath sets it, and LargeDeathFrame plays one
// step per call while it lasts, freeing the slot at endAge.
void BeginLargeDeath(int slot, const LargeDeath& d) {
    if (d.cancelLasersAtStart) CancelEnemyLasers(slot);
    if (d.heavyMaxHp) EnemyTable.maxHp[slot] = 50000;
    StartDeathSequence(slot);
}

bool LargeDeathFrame(int slot, const LargeDeath& d) {
    if (EnemyTable.age[slot] >= 0) return false;
    if (!DeathSequence(slot, d.style)) return true;
    if (d.finalSound) {
        EndWithSound(slot);
    } else {
        KillAndFree(slot);
    }
    return true;
}
