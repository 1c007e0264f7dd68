// One row per enemy type 1..92: what the game fixes per type, and the
// behaviour routine that runs it. A new type is one row plus one routine.
#pragma once

#include <cstdint>

// Runs one frame of an enemy's type-specific behaviour; returns its drawing
// mode 0..9 (anything else draws nothing).
using BehaviourFn = int (*)(int slot);

constexpr int ENEMY_TYPES = 92;

// Entry thresholds: intangible while age < entry. The markers are types whose
// behaviour decides it some other way.
constexpr int16_t ENTRY_NEVER = 0;        // never intangible
constexpr int16_t ENTRY_BY_POSITION = -1; // the behaviour tests its position
constexpr int16_t ENTRY_ALWAYS = -2;      // always intangible
constexpr int16_t ENTRY_OWN = -3;         // the behaviour sets it itself

struct EnemyTypeRow {
    BehaviourFn behaviour;  // null: not built, drawn with drawMode and inert
    int8_t drawMode;        // the mode the behaviour returns in its normal state
    int16_t entry;
    uint8_t explosions;     // KillEnemy's explosions
    uint8_t items;          // KillEnemy's point items (0: no kill scoring)
    bool boss;              // a mid-boss or boss form
};

// The row of a type; types outside 1..92 get an empty row (no behaviour,
// drawn by no mode).
const EnemyTypeRow& EnemyType(int type);
