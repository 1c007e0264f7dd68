/*
 * Builds the HUD sprites, the angle tables and the entity sprites at frame 200 of the logo
 * sequence, and makes the entity sprites again for a new game. Both paths end in the same pool
 * creation, so they leave the same kind of fresh tables.
 */
#include "shell/loading.h"

#include "core/angles.h"
#include "core/resources.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "playfield/effects.h"
#include "playfield/hud.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/shots.h"

namespace {

// The sprites of every entity table, each slot marked free.
void CreateEntitySpritePools() {
    CreateBulletSprites();
    ClearBulletTable();
    CreateEnemySprites();
    ClearEnemyTable();
    CreateEffectSprites();
    ClearEffectTable();
    CreateShotSprites();
    ClearShotTable();
    CreateItemSprites();
    ClearItemTable();
    CreateLayerSprites();
}

}  // namespace

// Each table gives up its old sprites before its slots are reset and new sprites are made;
// otherwise the old ones would still be held when their replacements arrive.
void RenewEntitySpritePools() {
    ReleaseSlotSprites(BulletTable);
    ResetSlotsKeepingSprites(BulletTable);
    ReleaseSlotSprites(EnemyTable);
    ResetSlotsKeepingSprites(EnemyTable);
    ReleaseSlotSprites(EffectTable);
    ResetSlotsKeepingSprites(EffectTable);
    ReleaseSlotSprites(ShotTable);
    ResetSlotsKeepingSprites(ShotTable);
    ReleaseSlotSprites(ItemTable);
    ResetSlotsKeepingSprites(ItemTable);
    TableRules<BackgroundLayerRecords>::Reset(&BackgroundLayers);
    CreateEntitySpritePools();
}

void RunLoadingSchedule(int logoFrame) {
    if (logoFrame == 200) {
        CreateHudSprites();
        BuildAngleTables();
        CreateEntitySpritePools();
    }
    LoadCatalogueStep(logoFrame);
}
