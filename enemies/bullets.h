// Enemy bullets: the table, spawn, the per-frame bullet step, the twenty
// movement programmes and the hit test by picture.
#pragma once

#include "core/state_vars.h"

#include <cstdint>

#include "playfield/heading.h"

class hgeSprite;

constexpr int BULLET_SLOTS = 1500;

struct BulletTableFields {
    uint8_t free[BULLET_SLOTS];  // 1 = free
    int lowestFree;              // every slot below is in use (core/slot_table.h)
    hgeSprite* sprite[BULLET_SLOTS];
    float depth[BULLET_SLOTS];  // the sprite's depth, kept here by the sprite (core/slot_table.h)
    int32_t srcX[BULLET_SLOTS], srcY[BULLET_SLOTS], srcW[BULLET_SLOTS];
    float srcH[BULLET_SLOTS];  // grows for growing beams and lasers
    float x[BULLET_SLOTS], y[BULLET_SLOTS];
    float hScale[BULLET_SLOTS], vScale[BULLET_SLOTS];
    float heading[BULLET_SLOTS];
    float speed[BULLET_SLOTS];
    int32_t moveType[BULLET_SLOTS];  // 0..20; 1 and 2 are lasers
    int32_t alpha[BULLET_SLOTS], red[BULLET_SLOTS], green[BULLET_SLOTS], blue[BULLET_SLOTS];
    int32_t kindCode[BULLET_SLOTS];  // texture x 1000 + srcY
    float hitRadius[BULLET_SLOTS];   // BulletHitRadius(kindCode), kept beside it
    int32_t age[BULLET_SLOTS];
    int32_t delay[BULLET_SLOTS];      // lasers: frames before growing
    float owner[BULLET_SLOTS];        // lasers: enemy slot
    float laserLength[BULLET_SLOTS];  // also launch speed (14), ring offset (17), orbit radius (18, 19)
    float eraseResist[BULLET_SLOTS];
};
#define BULLET_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    TABLE(BulletTableFields, BulletTable)                 \
    VALUE(int, LastBulletSlot, 0)
KL_DECLARE_STATE(BulletState, BULLET_STATE)

// The 1500 bullet sprites; once, at logo frame 200 (idempotent).
void CreateBulletSprites();
void ClearBulletTable();
// Returns the slot filled, or -1 when the table is full.
int SpawnBullet(int texture, int srcX, int srcY, int srcW, int srcH, float x, float y, float hScale, float vScale,
                float heading, float depth, float speed, int moveType, int alpha);
void UpdateBullet(int slot);
void BulletProgram(int slot);
// Bullet test (HitTest mode 0); dx, dy are the distances to the ship.
bool BulletHitTest(float dx, float dy, int slot);
// Radius of a round bullet picture by kindCode; 0 for the special and unlisted ones.
float BulletHitRadius(int kindCode);
// Gives the bullet to the enemy slot (a laser follows its owner and goes with it).
void SetBulletOwner(int slot, int enemySlot);
// Frees every laser (moveType 1 or 2) owned by the enemy slot.
void CancelEnemyLasers(int enemySlot);
void BulletSpeedPulse(float amount, int endAge, int startAge, int slot);
