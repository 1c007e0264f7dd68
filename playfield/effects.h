// Effects: the table of short-lived decoration sprites (explosions, glows,
// trails, flashes, stage-title letters), their spawn and their per-slot step.
#pragma once

#include "core/state_vars.h"

#include <cstdint>

class hgeSprite;

constexpr int EFFECT_SLOTS = 800;

struct EffectTableFields {
    uint8_t free[EFFECT_SLOTS];  // 1 = free
    int lowestFree;              // every slot below is in use (core/slot_table.h)
    hgeSprite* sprite[EFFECT_SLOTS];
    float depth[EFFECT_SLOTS];               // the sprite's depth, kept here by the sprite (core/slot_table.h)
    float x[EFFECT_SLOTS], y[EFFECT_SLOTS];  // kinds 7 and 8: offsets from the ship
    float hscale[EFFECT_SLOTS], vscale[EFFECT_SLOTS];
    float rotation[EFFECT_SLOTS];  // degrees; heading of the moving kinds
    int kind[EFFECT_SLOTS];        // 1..19
    int alpha[EFFECT_SLOTS];       // also the anchor / emitter code of some kinds
    int red[EFFECT_SLOTS], green[EFFECT_SLOTS], blue[EFFECT_SLOTS];
    float parameter[EFFECT_SLOTS];  // enemy slot for kinds 2, 14, 16, 17
    int age[EFFECT_SLOTS];
};
#define EFFECT_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    TABLE(EffectTableFields, EffectTable)                 \
    VALUE(int, LastEffectSlot, 0)
KL_DECLARE_STATE(EffectState, EFFECT_STATE)

// The 800 effect sprites; once, at logo frame 200 (idempotent).
void CreateEffectSprites();
// All slots free and every value zeroed (new game, stage clear, title).
void ClearEffectTable();
// Takes the lowest free slot; returns it, or -1 when the table is full.
int SpawnEffect(int texture, int srcX, int srcY, int srcW, int srcH, float x, float y, float hscale, float vscale,
                float rotation, float depth, int kind, int alpha, int red, int green, int blue, float parameter,
                int age);
// Advances and draws one effect (the play-field frame's effect passes).
void UpdateEffect(int slot);

// How an engine flame rides on its enemy, by the enemy's type (the type rows
// name them).
namespace Flame {
void TwinEngines48(int effectSlot, int enemySlot);
void SplitTrail(int effectSlot, int enemySlot);
void Trail(int effectSlot, int enemySlot);
}  // namespace Flame
