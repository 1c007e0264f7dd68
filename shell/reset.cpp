// Puts every global of the game back to its start-up value, so the program
// can run more than once in one process.
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/kit.h"
#include "frontend/title.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/shots.h"
#include "playfield/player.h"
#include "shell/lifecycle.h"
#include "shell/resources.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "stages/layers.h"
#include "stages/stages.h"

namespace {

void ResetShellState() {
    GameMode = 0;
    PauseState = 0;
    StageNumber = 0;
    FrameCounter = 0;
    Lives = 0;
    QuitFlag = 0;
    StageClearFlag = 0;
    Difficulty = 0;
    EasyFlag = 0;
    ShipType = 0;
    BossSlot = 0;
    HitPending = 0;
    FreezeFlag = 0;
    ClearBonusCount = 0.0f;
    Score = 0;
    HiScore = 0;
}

// The entity sprite pools are made again at the next logo sequence, so a
// second run starts from the same sprite state as the first.
template <int N>
void ReleasePool(hgeSprite* (&pool)[N]) {
    for (hgeSprite*& sprite : pool) {
        delete sprite;
        sprite = nullptr;
    }
}

void ReleaseSpritePools() {
    ReleasePool(BulletTable.sprite);
    ReleasePool(EnemyTable.sprite);
    ReleasePool(EffectTable.sprite);
    ReleasePool(ShotTable.sprite);
    ReleasePool(ItemTable.sprite);
}

}  // namespace

void ResetAllGameState() {
    ResetShellState();
    ReleaseSpritePools();
    ResetSettingsState();
    ResetLifecycleState();
    ResetResourceState();
    ResetFrontEndState();
    ResetPlayfieldState();
    ResetEffectState();
    ResetEnemyState();
    ResetKitState();
    ResetBulletState();
    ResetLayerState();
    ResetStageState();
}
