// Point items, the score, combo, chain bonus and combo gauge.
#pragma once

#include <cstdint>

#include "core/state_vars.h"

class hgeSprite;

constexpr int ITEM_SLOTS = 1200;

struct ItemTableFields {
    uint8_t free[ITEM_SLOTS];  // 1 = free
    int lowestFree;            // every slot below is in use (core/slot_table.h)
    hgeSprite* sprite[ITEM_SLOTS];
    float x[ITEM_SLOTS], y[ITEM_SLOTS];
    float heading[ITEM_SLOTS];
    int type[ITEM_SLOTS];
    int age[ITEM_SLOTS];
    uint8_t attracted[ITEM_SLOTS];
};
// clang-format off
#define ITEM_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)         \
    TABLE(ItemTableFields, ItemTable)                           \
    VALUE(int, LastItemSlot, 0)                                 \
    VALUE(int, ComboCount, 0)                                   \
    VALUE(int, MaxCombo, 0)                                     \
    VALUE(int, ComboDisplay, 0)                                 \
    VALUE(int64_t, ChainBonus, 0)                               \
    VALUE(int64_t, ChainTotal, 0)                               \
    VALUE(float, HitGauge, 0.0f) /* combo gauge, at most 67 */  \
    VALUE(int, GoldCount, 0)                                    \
    VALUE(int, ExtendCount, 0)                                  \
    VALUE(int, PointValue, 400)
// clang-format on
KL_DECLARE_STATE(ItemState, ITEM_STATE)

void CreateItemSprites();  // once, during the logo sequence
void ClearItemTable();
void SpawnItem(int texture, int srcX, int srcY, int srcW, int srcH, float x, float y, float heading, int type);
void UpdateItem(int slot);

void ComboStep();
void KillScoring(int enemySlot, int itemCount);
// Called each update in which the ship's laser touches its target; n is the
// combo period of the laser.
void LaserScoring(int n);
// One unit of combo gauge drained, at the start of every stage frame.
void DrainComboGauge();
void ConvertBulletsToItems();
