// Point items, the score, combo, chain bonus and combo gauge.
#pragma once

#include <cstdint>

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
extern ItemTableFields ItemTable;
extern int LastItemSlot;

extern int ComboCount;
extern int MaxCombo;
extern int ComboDisplay;
extern int64_t ChainBonus;
extern int64_t ChainTotal;
extern float HitGauge;  // combo gauge, at most 67
extern int GoldCount;
extern int ExtendCount;
extern int PointValue;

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
