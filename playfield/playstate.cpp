// Reset and state digest of every global of the play-field subsystem that
// this code owns (ship, shots, Bomb and Hyper, items and scoring, sounds).
#include <cstring>

#include "playfield/angles.h"
#include "playfield/bomb_hyper.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "playfield/shots.h"
#include "playfield/sound.h"
#include "playfield/sound_place.h"
#include "shell/slot_table.h"
#include "shell/statehash.h"

// Puts the ship, weapon, item, scoring and sound globals back to their starting values, and feeds
// most of the same globals into a StateHasher. The ship and scoring values repeat the defaults in
// PLAYER_STATE and ITEM_STATE, so a changed default has to be changed here too. The reset empties
// the shot and item slots but keeps their sprites, and the hash takes field values from slots in
// use only. A new global that affects play belongs in both functions.
void ResetPlayfieldState() {
    PlayerX = 320.0f;
    PlayerY = 412.0f;
    Bombs = 2;
    DeathCount = 0;
    InvulnTimer = 0;
    DeathFlag = 0;
    RespawnFlag = 0;
    DeathStretch = 1.0f;
    Bank = 0;
    OptionSpread = 24;
    OptionLift = 0;
    ShotHold = 0;
    ShotTimer = 0;
    LaserCharge = 0;
    LaserTipY = 0;

    BombActive = 0;
    HyperGauge = 0;
    HyperTimer = 0;
    HyperStock = 0;
    HyperLevel = 0;

    LastItemSlot = 0;
    ComboCount = 0;
    MaxCombo = 0;
    ComboDisplay = 0;
    ChainBonus = 0;
    ChainTotal = 0;
    HitGauge = 0;
    GoldCount = 0;
    ExtendCount = 0;
    PointValue = 400;

    HudSlideX = 0;
    HudSlideY = 0;
    BossCuePlayed = 0;
    std::memset(SoundRequest, 0, sizeof SoundRequest);
    ClearSoundPlaces();
    // With the tables at zero, homing items in UpdateItem get no movement, so the tables must be
    // filled again before play.
    std::memset(AngleSinTable, 0, sizeof AngleSinTable);
    std::memset(AngleCosTable, 0, sizeof AngleCosTable);

    // the sprite pools live for the process; only the slots are emptied
    ResetSlotsKeepingSprites(ShotTable);
    ResetSlotsKeepingSprites(ItemTable);
}

namespace {

// N comes from the field array, so the free marks must have at least as many entries. Values left
// in freed slots are skipped, because they depend on what was there before and no longer matter.
template <typename T, size_t N>
void AddInUse(StateHasher& h, const uint8_t* free, const T (&field)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (!free[i]) h.Add(field[i]);
}

}  // namespace

void HashPlayfieldState(StateHasher& h) {
    h.Add(PlayerX);
    h.Add(PlayerY);
    h.Add(Bombs);
    h.Add(DeathCount);
    h.Add(InvulnTimer);
    h.Add(DeathFlag);
    h.Add(RespawnFlag);
    h.Add(DeathStretch);
    h.Add(Bank);
    h.Add(OptionSpread);
    h.Add(OptionLift);
    h.Add(ShotHold);
    h.Add(ShotTimer);
    h.Add(LaserCharge);
    h.Add(LaserTipY);
    h.Add(BombActive);
    h.Add(HyperGauge);
    h.Add(HyperTimer);
    h.Add(HyperStock);
    h.Add(HyperLevel);
    h.Add(LastItemSlot);
    h.Add(ComboCount);
    h.Add(MaxCombo);
    h.Add(ComboDisplay);
    h.Add(ChainBonus);
    h.Add(ChainTotal);
    h.Add(HitGauge);
    h.Add(GoldCount);
    h.Add(ExtendCount);
    h.Add(PointValue);
    h.Add(HudSlideX);
    h.Add(HudSlideY);
    h.Add(BossCuePlayed);
    h.Bytes(SoundRequest, sizeof SoundRequest);

    // The marks go in whole because AddInUse adds values without their slot numbers; without them,
    // the same shot in slot 3 or slot 7 would look alike.
    h.Bytes(ShotTable.free, sizeof ShotTable.free);
    AddInUse(h, ShotTable.free, ShotTable.x);
    AddInUse(h, ShotTable.free, ShotTable.y);
    AddInUse(h, ShotTable.free, ShotTable.hscale);
    AddInUse(h, ShotTable.free, ShotTable.vscale);
    AddInUse(h, ShotTable.free, ShotTable.heading);
    AddInUse(h, ShotTable.free, ShotTable.speed);
    AddInUse(h, ShotTable.free, ShotTable.kind);
    AddInUse(h, ShotTable.free, ShotTable.alpha);
    AddInUse(h, ShotTable.free, ShotTable.damage);
    AddInUse(h, ShotTable.free, ShotTable.age);
    // Sprites go through AddSprite and not AddInUse, which would add the pointers, and those can
    // differ from run to run.
    for (int i = 0; i < SHOT_SLOTS; ++i)
        if (!ShotTable.free[i]) h.AddSprite(ShotTable.sprite[i]);

    // Items follow the same pattern as shots: marks first, then the fields in use, then the
    // sprites. A field added to ItemTableFields needs its own line here to count.
    h.Bytes(ItemTable.free, sizeof ItemTable.free);
    AddInUse(h, ItemTable.free, ItemTable.x);
    AddInUse(h, ItemTable.free, ItemTable.y);
    AddInUse(h, ItemTable.free, ItemTable.heading);
    AddInUse(h, ItemTable.free, ItemTable.type);
    AddInUse(h, ItemTable.free, ItemTable.age);
    AddInUse(h, ItemTable.free, ItemTable.attracted);
    for (int i = 0; i < ITEM_SLOTS; ++i)
        if (!ItemTable.free[i]) h.AddSprite(ItemTable.sprite[i]);
}
