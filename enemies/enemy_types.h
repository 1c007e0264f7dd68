// One row per enemy type 1..92: what the game fixes per type, and the
// behaviour routine that runs it. A new type is one row plus one routine.
#pragma once

#include <cstdint>

#include "enemies/enemy_type_ids.h"

// Runs one frame of an enemy's type-specific behaviour; returns its drawing
// mode 0..9 (anything else draws nothing).
using BehaviourFn = int (*)(int slot);

constexpr int ENEMY_TYPES = 92;

// Entry thresholds: intangible while age < entry. The markers are types whose
// behaviour decides it some other way.
constexpr int16_t ENTRY_NEVER = 0;         // never intangible
constexpr int16_t ENTRY_BY_POSITION = -1;  // the behaviour tests its position
constexpr int16_t ENTRY_ALWAYS = -2;       // always intangible
constexpr int16_t ENTRY_OWN = -3;          // the behaviour sets it itself

// Re-anchors and turns a laser (bullet slot) on its owner; false when the
// beam must not grow this frame.
using LaserAnchorFn = bool (*)(int bulletSlot, int enemySlot);
// Drawn over the enemy after its body.
using OverlayFn = void (*)(int slot);
// Moves an engine flame (effect slot) that rides on the enemy.
using FlameFn = void (*)(int effectSlot, int enemySlot);

constexpr int8_t SECRET_ANY_STAGE = -1;

// The level-1 frame rate while the boss of this type is in an age window on
// its stage.
struct BossFrameRate {
    int8_t stage;
    int16_t fromAge, toAge;
    int8_t fps;  // 0: the usual rate
};

// The facts only a few types have; a row names the ones it uses.
struct EnemyTypeExtras {
    LaserAnchorFn laserAnchored = nullptr;  // its lasers of moveType 1 (null: left where fired)
    LaserAnchorFn laserCarried = nullptr;   // its lasers of moveType 2
    OverlayFn overlay = nullptr;
    FlameFn flame = nullptr;
    int8_t secretStage = 0;   // a kill adds to SecretKills on this stage, or on any
    uint8_t eraseResist = 1;  // stage 7's bullets resist erasing this many times more while it is the boss
    BossFrameRate frameRate = {};
};

struct EnemyTypeRow {
    EnemyTypeId id;         // the type this row is
    BehaviourFn behaviour;  // every type 1..92 has one
    int8_t drawMode;        // the mode the behaviour returns in its normal state
    int16_t entry;
    uint8_t explosions;  // KillEnemy's explosions
    uint8_t items;       // KillEnemy's point items (0: no kill scoring)
    bool boss;           // a mid-boss or boss form
    EnemyTypeExtras extra = {};
};

// The row of a type; types outside 1..92 get an empty row (no behaviour,
// drawn by no mode).
const EnemyTypeRow& EnemyType(int type);
