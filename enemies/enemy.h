// The enemy table: spawn, the per-frame enemy step (move, bank, leave the
// screen, ram the ship, tint, behaviour, draw, overlay), destruction.
#pragma once

#include "core/state_vars.h"

#include <cstdint>

class hgeSprite;

constexpr int ENEMY_SLOTS = 401;  // slot 400 exists but is never filled
constexpr int ENEMY_SPAWN_SLOTS = 400;

struct EnemyTableFields {
    uint8_t free[ENEMY_SLOTS];  // 1 = free
    int lowestFree;             // every slot below is in use (core/slot_table.h)
    hgeSprite* sprite[ENEMY_SLOTS];
    float depth[ENEMY_SLOTS];  // the sprite's depth, kept here by the sprite (core/slot_table.h)
    float srcX[ENEMY_SLOTS], srcY[ENEMY_SLOTS], srcW[ENEMY_SLOTS], srcH[ENEMY_SLOTS];
    float x[ENEMY_SLOTS], y[ENEMY_SLOTS];
    float hScale[ENEMY_SLOTS], vScale[ENEMY_SLOTS];
    float heading[ENEMY_SLOTS];
    float speed[ENEMY_SLOTS];
    int32_t type[ENEMY_SLOTS];
    float hp[ENEMY_SLOTS], maxHp[ENEMY_SLOTS];
    int32_t alpha[ENEMY_SLOTS];
    int32_t age[ENEMY_SLOTS];
    float variant[ENEMY_SLOTS];
    float groundX[ENEMY_SLOTS], groundY[ENEMY_SLOTS];
    float aux[ENEMY_SLOTS];
    uint8_t intangible[ENEMY_SLOTS];
    uint8_t hitFlash[ENEMY_SLOTS];
    float bank[ENEMY_SLOTS];
};
#define ENEMY_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    TABLE(EnemyTableFields, EnemyTable)                  \
    VALUE(int, LastSpawnedSlot, 0)
KL_DECLARE_STATE(EnemyState, ENEMY_STATE)

// A float holding an enemy slot number, truncated. Values outside 0..400 map
// to slot 400, which is always free and never spawned into.
inline int EnemySlotOf(float v) {
    int s = static_cast<int>(v);
    return (s >= 0 && s < ENEMY_SLOTS) ? s : ENEMY_SLOTS - 1;
}

// The 401 enemy sprites; once, at logo frame 200 (idempotent).
void CreateEnemySprites();
// Marks all 401 slots free (other fields keep their values).
void ClearEnemyTable();
// Returns the slot filled, or -1 when slots 0..399 are all in use.
int SpawnEnemy(int texture, float srcX, float srcY, float srcW, float srcH, float x, float y, float hScale,
               float vScale, float heading, float depth, float speed, int type, float hp, int alpha);
void UpdateEnemy(int slot);
// Explosions, sound, laser cancel and kill scoring; the behaviour frees the slot.
void KillEnemy(int slot);
// Mode 2: body of enemy slot; mode 0: bullet slot. dx, dy as the callers pass them.
bool HitTest(float dx, float dy, int slot, int mode);
void EnemyTint(int slot);
void EnemyOverlay(int slot);
// What some types draw over their body (the type rows name them).
namespace Overlay {
void HoverShadow(int slot);
void Aura(int slot);
void SpinningRing(int slot);
void SideArms(int slot);
void EntryRing(int slot);  // while the enemy cannot be hit
}  // namespace Overlay
// Draws the enemy by drawing mode 0..9; other modes draw nothing.
void DrawEnemy(int slot, int mode);
