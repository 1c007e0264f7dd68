#include "shell/game_state.h"

#include <cinttypes>
#include <cstdio>

#include "core/menu_state.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/slot_table.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "core/statehash.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/kit.h"
#include "engine/platform.h"
#include "frontend/stageclear.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "playfield/shots.h"
#include "shell/lifecycle.h"

void ResetAllGameState() {
    ResetShellState();
    // The entity sprite pools are made again at the next logo sequence, so a
    // second run starts from the same sprite state as the first.
    ReleaseSlotSprites(BulletTable);
    ReleaseSlotSprites(EnemyTable);
    ReleaseSlotSprites(EffectTable);
    ReleaseSlotSprites(ShotTable);
    ReleaseSlotSprites(ItemTable);
    ResetSettingsState();
    ResetResourceState();
    ResetMenuState();
    ResetStageClearState();
    ResetPlayfieldState();
    ResetEffectState();
    ResetEnemyState();
    ResetKitState();
    ResetBulletState();
    ResetLayerState();
    ResetStageState();
}

uint64_t ComputeStateHash() {
    StateHasher h;
    h.Add(RandState());
    HashShellState(h);
    HashSettingsState(h);
    HashResourceState(h);
    HashMenuState(h);
    HashStageClearState(h);
    HashPlayfieldState(h);
    HashEffectState(h);
    HashEnemyState(h);
    HashKitState(h);
    HashBulletState(h);
    HashLayerState(h);
    HashStageState(h);
    return h.value;
}

std::string StateReport() {
    std::string out;
    char line[128];
    auto addInt = [&](const char* name, long long v) {
        std::snprintf(line, sizeof line, "%s=%lld\n", name, v);
        out += line;
    };
    auto addFloat = [&](const char* name, float v) {
        std::snprintf(line, sizeof line, "%s=%.9g\n", name, static_cast<double>(v));
        out += line;
    };
    addInt("GameMode", GameMode);
    addInt("PauseState", PauseState);
    addInt("StageNumber", StageNumber);
    addInt("FrameCounter", FrameCounter);
    addInt("Lives", Lives);
    addInt("Bombs", Bombs);
    addInt("Score", Score);
    addInt("HiScore", HiScore);
    addInt("Difficulty", Difficulty);
    addInt("EasyFlag", EasyFlag);
    addInt("ShipType", ShipType);
    addInt("StartStage", StartStage);
    addInt("BgmVolume", BgmVolume);
    addInt("SeVolume", SeVolume);
    addInt("AutoBombSetting", AutoBombSetting);
    addFloat("PlayerX", PlayerX);
    addFloat("PlayerY", PlayerY);
    addInt("BossActive", BossActive);
    addInt("StageClearFlag", StageClearFlag);
    addInt("HyperGauge", HyperGauge);
    addInt("HyperTimer", HyperTimer);
    addInt("ComboCount", ComboCount);
    addInt("MaxCombo", MaxCombo);
    addInt("Enemies", CountSlotsInUse(EnemyTable));
    addInt("Bullets", CountSlotsInUse(BulletTable));
    addInt("Effects", CountSlotsInUse(EffectTable));
    addInt("Items", CountSlotsInUse(ItemTable));
    addInt("Shots", CountSlotsInUse(ShotTable));
    addInt("LayerCount", LayerCount);
    addInt("DeathCount", DeathCount);
    addFloat("SecretKills", SecretKills);
    addFloat("ClearBonusCount", ClearBonusCount);
    addInt("GoldCount", GoldCount);
    addInt("BossSlot", BossSlot);
    std::snprintf(line, sizeof line, "StateHash=%016" PRIx64 "\n", ComputeStateHash());
    out += line;
    return out;
}
