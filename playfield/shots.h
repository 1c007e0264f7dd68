// Player shots: bursts, the laser, Hyper shots and the Bomb blasts, in one
// table of parallel fields.
#pragma once

#include "core/state_vars.h"

#include <cstdint>

class hgeSprite;

constexpr int SHOT_SLOTS = 200;

enum ShotKind : int {
    SHOT_BURST = 1,
    SHOT_LASER = 2,
    SHOT_HYPER = 3,
    SHOT_BOMB = 4,
    SHOT_AUTOBOMB = 5,
};

struct ShotTableFields {
    uint8_t free[SHOT_SLOTS];  // 1 = free
    int lowestFree;            // every slot below is in use (core/slot_table.h)
    hgeSprite* sprite[SHOT_SLOTS];
    float x[SHOT_SLOTS], y[SHOT_SLOTS];
    float hscale[SHOT_SLOTS], vscale[SHOT_SLOTS];
    float heading[SHOT_SLOTS];
    float speed[SHOT_SLOTS];
    int kind[SHOT_SLOTS];
    int alpha[SHOT_SLOTS];
    float damage[SHOT_SLOTS];
    int age[SHOT_SLOTS];
};
#define SHOT_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    TABLE(ShotTableFields, ShotTable)                   \
    VALUE(float, LaserTipY, 0.0f) /* far end of the ship's laser this frame */
KL_DECLARE_STATE(ShotState, SHOT_STATE)

void CreateShotSprites();  // once, during the logo sequence
void ClearShotTable();
bool SpawnShot(int texture, int srcX, int srcY, int srcW, int srcH, float x, float y, float hscale, float vscale,
               float heading, float depth, float speed, int kind, int alpha, float damage);
void UpdateShot(int slot);
// Every shot in use, in slot order: the play field's shots pass.
void UpdateShots();

// Firing steps of the player routine.
void FireBurst();
void ShotKeyAndLaser();
void RapidFireKey();
// The target search of the laser: returns the length after pulling it back to
// the nearest enemy, and the enemy slot in *target (-1 for none).
float LaserReach(float length, int* target);
