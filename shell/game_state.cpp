/*
 * Treats the game's state as one ordered list of state groups and resets it, folds it into a
 * 64-bit hash or prints chosen values from it. These jobs walk the same list, so a group added to
 * it joins the reset, the hash and the report's name search together. The entity tables also get
 * direct calls: their sprites are released before a reset, and their slots in use are counted for
 * the report.
 */
#include "shell/game_state.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/angles.h"
#include "core/display_settings.h"
#include "core/menu_state.h"
#include "core/pad_settings.h"
#include "core/practice.h"
#include "core/records.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/slot_table.h"
#include "core/sound.h"
#include "core/sound_place.h"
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
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "playfield/ship_livery.h"
#include "playfield/shots.h"
#include "shell/lifecycle.h"

namespace {

// Every group of the game's state, in the order of the digest.
const StateGroup* const GAME_STATE[] = {
    &TopLevelState,    &SettingsState,        &ResourceState, &MenuState,       &StageClearState,
    &PlayerState,      &BombHyperState,       &ItemState,     &FieldState,      &SoundState,
    &ShotState,        &EffectState,          &EnemyState,    &KitState,        &BulletState,
    &LayerState,       &StageState,           &AngleState,    &ShipLiveryState, &SoundPlaceState,
    &PadSettingsState, &DisplaySettingsState, &PracticeState,   &RecordsState,
};

}  // namespace

// The span looks straight into the constant array, so it stays valid for the whole run.
std::span<const StateGroup* const> GameStateGroups() { return GAME_STATE; }

void ResetAllGameState() {
    // The entity sprite pools are made again at the next logo sequence, so a
    // second run starts from the same sprite state as the first.
    ReleaseSlotSprites(BulletTable);
    ReleaseSlotSprites(EnemyTable);
    ReleaseSlotSprites(EffectTable);
    ReleaseSlotSprites(ShotTable);
    ReleaseSlotSprites(ItemTable);
    // The groups go back only after the sprites are released, so the release still works on the
    // tables as the last run left them.
    for (const StateGroup* group : GAME_STATE) ResetStateGroup(*group);
}

// Groups are mixed in list order after the random generator's state. Replay files store the
// results, while ReplayBuildId covers just the names and sizes of the variables: after a change to
// the mixing here, a replay of the same version would still load and then fail its hash checks.
uint64_t ComputeStateHash() {
    StateHasher h;
    h.Add(RandState());
    for (const StateGroup* group : GAME_STATE) HashStateGroup(h, *group);
    return h.value;
}

std::string StateReport() {
    // The watched values, by the names they are declared with.
    static constexpr const char* WATCHED[] = {
        "GameMode",       "PauseState", "StageNumber",     "FrameCounter", "Lives",    "Bombs",
        "Score",          "HiScore",    "Difficulty",      "EasyFlag",     "ShipType", "StartStage",
        "BgmVolume",      "SeVolume",   "AutoBombSetting", "PlayerX",      "PlayerY",  "BossActive",
        "StageClearFlag", "HyperGauge", "HyperTimer",      "ComboCount",   "MaxCombo",
    };
    std::string out;
    char line[128];
    char text[64];
    // Adds one line for the first variable of that name that can be formatted; an unknown name
    // adds nothing. A 15-letter name such as AutoBombSetting, the equals sign, 63 characters of
    // text, the newline and the end mark come to 81 of the line's 128 bytes.
    auto addValue = [&](const char* name) {
        for (const StateGroup* group : GAME_STATE)
            for (int i = 0; i < group->count; ++i) {
                const StateVar& var = group->vars[i];
                if (std::strcmp(var.name, name) != 0 || !var.format(var.value, text, sizeof text)) continue;
                std::snprintf(line, sizeof line, "%s=%s\n", name, text);
                out += line;
                return;
            }
    };
    auto addInt = [&](const char* name, long long v) {
        std::snprintf(line, sizeof line, "%s=%lld\n", name, v);
        out += line;
    };
    for (const char* name : WATCHED) addValue(name);
    addInt("Enemies", CountSlotsInUse(EnemyTable));
    addInt("Bullets", CountSlotsInUse(BulletTable));
    addInt("Effects", CountSlotsInUse(EffectTable));
    addInt("Items", CountSlotsInUse(ItemTable));
    addInt("Shots", CountSlotsInUse(ShotTable));
    for (const char* name : {"LayerCount", "DeathCount"}) addValue(name);
    // A view into StageWork rather than a value of its own.
    std::snprintf(line, sizeof line, "SecretKills=%.9g\n", static_cast<double>(SecretKills));
    out += line;
    for (const char* name : {"ClearBonusCount", "GoldCount", "BossSlot"}) addValue(name);
    // Zero padding keeps the hash at 16 digits: 0xab prints as 00000000000000ab.
    std::snprintf(line, sizeof line, "StateHash=%016" PRIx64 "\n", ComputeStateHash());
    out += line;
    return out;
}
