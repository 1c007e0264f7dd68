// Bomb and Hyper: the manual and automatic blast, the timed power mode, its
// gauge, stock, level and refund.
#include "playfield/bomb_hyper.h"

#include "core/resources.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/sound_place.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "engine/hge.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "playfield/shots.h"

KL_DEFINE_STATE(BombHyperState, BOMB_HYPER_STATE)

namespace {

constexpr int HYPER_GAUGE_MAX = 9999;
constexpr int HYPER_LEVEL_MAX = 5;
constexpr float BLAST_DAMAGE = 0.3f;

// Twelve emitters circling out from the ship; their trail puffs carry the picture.
void SpawnEmitters(int kind, int alpha) {
    for (int i = 0; i < 12; ++i)
        SpawnEffect(19, 0, 192, 0, 64, 0, 0, 1.2f, 1.2f, 30.0f * i, 0.85f, kind, alpha, 231, 52, 26, 0, 0);
}

void SpawnBlast(int kind) {
    // Only the blast ends a Bomb: without one, BombActive would block every
    // later Bomb and Hyper for the rest of the game.
    if (!SpawnShot(11, 0, 0, 100, 100, PlayerX, PlayerY, 2.0f, 2.0f, 0, 0.86f, 0, kind, 255, BLAST_DAMAGE))
        BombActive = 0;
}

int HyperThreshold() {
    if (ShipType == 3) return BossActive ? 850 : 1900;
    return BossActive ? 388 : 850;
}

}  // namespace

void AddHyperGauge() {
    HyperGauge += 2;
    if (HyperGauge > HYPER_GAUGE_MAX) HyperGauge = HYPER_GAUGE_MAX;
    const int r = HyperGauge % 1000;
    if (r == 0 || r == 1) PlayOneShot("SE/se_hyper.ogg", SeVolume);
}

void ManualBombKey() {
    if (!PlayerKeyHeld(BIND_BOMB) || BombActive || Bombs <= 0) return;
    RaiseSoundAt(SOUND_BOMB, PlayerX);
    ComboCount = 0;
    Bombs -= 1;
    HyperTimer = 0;
    HyperStock = 0;
    if (HyperLevel > 0) HyperLevel -= 1;
    BombActive = 1;
    InvulnTimer = 214;
    HitGauge = 0;
    SpawnBlast(SHOT_BOMB);
    SpawnEmitters(7, 254);
}

void AutomaticBomb() {
    RaiseSoundAt(SOUND_BOMB, PlayerX);
    ComboCount = 0;
    Bombs -= 1;
    HyperTimer = 0;
    HyperStock = 0;
    BombActive = 1;
    InvulnTimer = 70;
    HitGauge = 0;
    SpawnBlast(SHOT_AUTOBOMB);
    SpawnEmitters(8, 254);
}

int HyperDuration() {
    if (ShipType == 3) return BossActive ? 1024 : 2048;
    return BossActive ? 512 : 1024;
}

int HyperRefund() {
    const double full = ShipType == 3 ? 2048 : 1024;
    return static_cast<int>(static_cast<double>(HyperStock) * 1000 * HyperTimer / full / 2);
}

void HyperStartKey() {
    if (!PlayerKeyHeld(BIND_HYPER) || BombActive || HyperGauge < 1000) return;
    HitGauge = 67;
    PlayOneShot("SE/se_hyperstart.ogg", 100);
    ShotTimer = 0;
    ShotHold = 0;
    LaserCharge = 0;
    HyperTimer = HyperDuration();
    if (!EasyFlag) HyperLevel += 1;
    if (HyperLevel > HYPER_LEVEL_MAX) HyperLevel = HYPER_LEVEL_MAX;
    // every stocked Hyper is spent at once
    HyperStock = HyperGauge / 1000;
    HyperGauge = HyperGauge % 1000;
    ConvertBulletsToItems();
    InvulnTimer = 128;
    SpawnEmitters(7, 255);
}

void HyperRun() {
    if (HyperTimer <= 0) return;
    HyperTimer -= 1;
    const bool ends =
        HyperTimer == 0 || StageClearFlag || (PlayerKeyHeld(BIND_HYPER) && HyperTimer <= HyperThreshold());
    if (!ends) return;
    HyperGauge += HyperRefund();
    if (HyperGauge > HYPER_GAUGE_MAX) HyperGauge = HYPER_GAUGE_MAX;
    HyperTimer = 0;
    HyperStock = 0;
    ConvertBulletsToItems();
    InvulnTimer = 128;
    SpawnEmitters(7, 254);
}
