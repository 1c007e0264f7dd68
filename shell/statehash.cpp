// The state digest: the shell's own globals here, every other subsystem
// through its Hash...State function.
#include "shell/statehash.h"

#include <cinttypes>
#include <cstdio>

#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "engine/platform.h"
#include "frontend/pause.h"
#include "frontend/title.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "playfield/shots.h"
#include "playfield/sound.h"
#include "shell/lifecycle.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "stages/layers.h"
#include "stages/stages.h"

// Boils the game's state down to one 64-bit number, so that two runs can be compared by a single
// value. ComputeStateHash passes one StateHasher through the shell, the front end, the play field
// and the other subsystems, and each adds its values to the same running digest. Hashes can be
// compared only between programs that make the same additions in the same order, so adding,
// dropping or moving a value makes stored hashes useless. StateReport prints selected values
// beside the hash, which helps to find where two runs part.
void StateHasher::AddSprite(const hgeSprite* sprite) {
    const uint8_t present = sprite != nullptr;
    Add(present);
    if (!sprite) return;
    // Position, texture coordinates and colour of each corner are added, but not the quad's
    // texture handle, whose number can differ between equal runs.
    for (const hgeVertex& v : sprite->quad.v) {
        const float f[] = {v.x, v.y, v.z, v.tx, v.ty};
        Add(f);
        Add(v.col);
    }
    Add(sprite->quad.blend);
    const float f[] = {sprite->tx,        sprite->ty,         sprite->width, sprite->height,
                       sprite->tex_width, sprite->tex_height, sprite->hotX,  sprite->hotY};
    Add(f);
    // Turned into bytes of 0 or 1, so the three flags go in as one plain array.
    const uint8_t flips[] = {sprite->bXFlip, sprite->bYFlip, sprite->bHSFlip};
    Add(flips);
}

// Covers more than the shell's run values: settings and key bindings are included, so two players
// with different volumes get different hashes for the same play.
void HashShellState(StateHasher& h) {
    // Values of one type are gathered into an array and added together. An array of ints has no
    // padding, so no stray bytes can reach the digest.
    const int ints[] = {GameMode,   PauseState, StageNumber, FrameCounter, Lives,          Difficulty,
                        EasyFlag,   ShipType,   BossSlot,    HitPending,   BgmVolume,      SeVolume,
                        AutoBombSetting, StartStage};
    h.Add(ints);
    h.Add(KeyBindings);
    const uint8_t bytes[] = {QuitFlag, StageClearFlag, FreezeFlag, BossActive};
    h.Add(bytes);
    h.Add(ClearBonusCount);
    h.Add(BackdropScroll);
    h.Add(BackdropOffsetX);
    h.Add(Score);
    h.Add(HiScore);
    h.Add(StageWork);
    // Which pictures are loaded, not their handles (those depend on the engine's history).
    for (HTEXTURE t : TextureTable) h.Add(static_cast<uint8_t>(t != 0));
    const HTEXTURE named[] = {LogoTexture,    TitleTexture, TitleMenuTexture, SelectTexture,
                              OptionsTexture, MenuTexture,  SnapshotTexture};
    for (HTEXTURE t : named) h.Add(static_cast<uint8_t>(t != 0));
    h.Add(static_cast<uint8_t>(BgmChannel != 0));
    // The order is fixed, and a missing sprite still adds its presence byte, so a sprite made in
    // one run and not in the other shows up.
    for (const hgeSprite* s : {ScreenSprite, SharedSprite, FrameSprite, PlayerSprite, OptionSprites[0],
                               OptionSprites[1], HitboxSprite})
        h.AddSprite(s);
}

namespace {

// Front-end globals, until the front end hashes its own.
void HashFrontEnd(StateHasher& h) {
    const int ints[] = {PanelSlideA, PanelSlideB, MenuCursor, PauseFade, PauseCursor};
    h.Add(ints);
    h.Add(CursorY);
}

// Play-field globals and tables, until the play field hashes its own.
void HashPlayfield(StateHasher& h) {
    // Position, meters and panel slides are all floats and therefore share this array; the
    // counters follow in one of ints.
    const float floats[] = {PlayerX, PlayerY, DeathStretch, LaserCharge, HitGauge, HudSlideX, HudSlideY, LaserTipY};
    h.Add(floats);
    const int ints[] = {Bombs,      DeathCount, InvulnTimer, Bank,      OptionSpread, OptionLift, ShotHold,
                        ShotTimer,  HyperGauge, HyperTimer,  HyperStock, HyperLevel,  ComboCount, MaxCombo,
                        ComboDisplay, GoldCount, ExtendCount, PointValue, LastItemSlot};
    h.Add(ints);
    const uint8_t bytes[] = {DeathFlag, RespawnFlag, BombActive, BossCuePlayed};
    h.Add(bytes);
    h.Add(ChainBonus);
    h.Add(ChainTotal);
    h.Add(SoundRequest);

    // The markers of all slots go in first and fix which slot each later record belongs to. The
    // same shot in slot 3 and in slot 5 thus gives different input.
    h.Add(ShotTable.free);
    for (int i = 0; i < SHOT_SLOTS; ++i) {
        // A free slot may still hold the values of its last shot. They have no effect on play, so
        // they are left out and cannot make equal states look different.
        if (ShotTable.free[i]) continue;
        h.AddSprite(ShotTable.sprite[i]);
        const float f[] = {ShotTable.x[i],       ShotTable.y[i],     ShotTable.hscale[i], ShotTable.vscale[i],
                           ShotTable.heading[i], ShotTable.speed[i], ShotTable.damage[i]};
        const int n[] = {ShotTable.kind[i], ShotTable.alpha[i], ShotTable.age[i]};
        h.Add(f);
        h.Add(n);
    }
    // Same scheme as the shots: all the markers, then the slots in use.
    h.Add(ItemTable.free);
    for (int i = 0; i < ITEM_SLOTS; ++i) {
        if (ItemTable.free[i]) continue;
        h.AddSprite(ItemTable.sprite[i]);
        const float f[] = {ItemTable.x[i], ItemTable.y[i], ItemTable.heading[i]};
        const int n[] = {ItemTable.type[i], ItemTable.age[i]};
        h.Add(f);
        h.Add(n);
        h.Add(ItemTable.attracted[i]);
    }
}

}  // namespace

uint64_t ComputeStateHash() {
    StateHasher h;
    // The random generator's state is included, so runs that look alike but would draw different
    // numbers next are told apart.
    h.Add(RandState());
    HashShellState(h);
    HashFrontEnd(h);
    HashPlayfield(h);
    HashEffectState(h);
    HashEnemyState(h);
    HashBulletState(h);
    HashLayerState(h);
    return h.value;
}

// A slot counts as in use unless its marker is exactly 1: markers 1, 0, 0, 1 give 2. The array
// must hold at least slots entries.
int CountInUse(const uint8_t* freeMarkers, int slots) {
    int n = 0;
    for (int i = 0; i < slots; ++i) n += freeMarkers[i] != 1;
    return n;
}

// Gives one name=value pair per line, with the hash last. It lists a selection, so two reports can
// agree on every value shown and still differ in StateHash.
std::string StateReport() {
    std::string out;
    char line[128];
    // Takes long long so that the 64-bit scores fit along with the plain ints.
    auto addInt = [&](const char* name, long long v) {
        std::snprintf(line, sizeof line, "%s=%lld\n", name, v);
        out += line;
    };
    auto addFloat = [&](const char* name, float v) {
        // Nine significant digits are enough to tell any two floats apart: 0.1f prints as
        // 0.100000001.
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
    // The pools are reported as numbers of occupied slots; their contents show up just in the
    // hash.
    addInt("Enemies", CountInUse(EnemyTable.free, ENEMY_SLOTS));
    addInt("Bullets", CountInUse(BulletTable.free, BULLET_SLOTS));
    addInt("Effects", CountInUse(EffectTable.free, EFFECT_SLOTS));
    addInt("Items", CountInUse(ItemTable.free, ITEM_SLOTS));
    addInt("Shots", CountInUse(ShotTable.free, SHOT_SLOTS));
    addInt("LayerCount", LayerCount);
    addInt("DeathCount", DeathCount);
    addFloat("SecretKills", SecretKills);
    addFloat("ClearBonusCount", ClearBonusCount);
    addInt("GoldCount", GoldCount);
    addInt("BossSlot", BossSlot);
    // Padded with zeros to 16 hex digits, so the line has the same length for any hash and leading
    // zeros are not lost.
    std::snprintf(line, sizeof line, "StateHash=%016" PRIx64 "\n", ComputeStateHash());
    out += line;
    return out;
}
