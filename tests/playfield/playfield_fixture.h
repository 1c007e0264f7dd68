// Headless engine, angle tables, every sprite pool and the ship's sprites,
// with a running stage and no keys held, for the play-field tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/angles.h"
#include "core/input.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/field.h"
#include "playfield/heading.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "playfield/shots.h"
#include "support/headless_engine.h"

namespace kltest {

// The values are Windows virtual-key codes, in which a letter key has the code of its capital
// letter.
constexpr int KEY_UP = 38, KEY_DOWN = 40, KEY_LEFT = 37, KEY_RIGHT = 39;
constexpr int KEY_SHOT = 'Z', KEY_RAPID = 'X', KEY_BOMB = 'C', KEY_HYPER = 'V';

// The game keeps its state in globals, so SetUp rebuilds all that the tests depend on: it clears
// the state groups, then makes tables and sprites, then sets plain values. A test therefore
// changes only what it is about, and many expected numbers rest on the defaults here.
class PlayfieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in the helper does not stop its caller by itself; this macro returns
        // from SetUp before the engine is used.
        ASSERT_NO_FATAL_FAILURE(StartHeadlessEngine());
        for (const StateGroup* g :
             {&PlayerState, &BombHyperState, &ItemState, &FieldState, &SoundState, &ShotState, &AngleState})
            ResetStateGroup(*g);
        ResetStateGroup(EnemyState);
        ResetStateGroup(BulletState);
        ResetStateGroup(EffectState);
        // The angle state was reset above, so the tables must be filled after it.
        BuildAngleTables();
        CreateEnemySprites();
        CreateBulletSprites();
        CreateEffectSprites();
        CreateShotSprites();
        CreateItemSprites();
        ClearEnemyTable();
        ClearBulletTable();
        ClearEffectTable();
        // Inert is static and outlives each test; without this, slots claimed by an earlier test
        // would still be frozen.
        std::memset(Inert, 0, sizeof Inert);
        // The lambda needs no capture because Inert is static; it answers true for the slots that
        // Enemy claimed.
        BehaviourStandIn = [](int slot) { return Inert[slot]; };
        SharedSprite = new hgeSprite(0, 0, 0, 0, 0);
        PlayerSprite = new hgeSprite(0, 0, 0, 32, 48);
        PlayerSprite->SetHotSpot(16, 24);
        PlayerSprite->SetZ(0.69f);
        for (hgeSprite*& s : OptionSprites) {
            s = new hgeSprite(0, 64, 144, 16, 16);
            s->SetHotSpot(8, 8);
            s->SetZ(0.69f);
        }
        HitboxSprite = new hgeSprite(0, 28, 28, 8, 8);
        HitboxSprite->SetHotSpot(4, 4);
        HitboxSprite->SetZ(0.69f);
        // The order is the layout of KeyBindings, so the entries cannot be rearranged freely.
        const int keys[8] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SHOT, KEY_RAPID, KEY_BOMB, KEY_HYPER};
        std::memcpy(KeyBindings, keys, sizeof keys);
        SeVolume = 100;
        AutoBombSetting = 0;
        GameMode = 10;
        PauseState = 0;
        StageNumber = 1;
        StageClearFlag = 0;
        Difficulty = 1;
        EasyFlag = 0;
        ShipType = 1;
        Lives = 2;
        HitPending = 0;
        FreezeFlag = 0;
        BossActive = 0;
        BossSlot = 0;
        LayerCount = 0;
        // A positive frame lies beyond the lead-in, during which the ship ignores its keys.
        FrameCounter = 100;
        Score = 0;
        // A fixed seed makes random choices repeat from run to run.
        SeedRand(12345);
        EngineInterface->Gfx_BeginScene();
    }
    void TearDown() override {
        BehaviourStandIn = nullptr;
        Engine_ReleaseAllKeys();
        // The sprites are deleted while the engine still exists, and the globals are nulled so
        // that no pointer to a dead sprite is left behind.
        for (hgeSprite** s : {&SharedSprite, &PlayerSprite, &OptionSprites[0], &OptionSprites[1], &HitboxSprite}) {
            delete *s;
            *s = nullptr;
        }
        EngineInterface->Release();
        EngineInterface = nullptr;
    }

    // A key stays down across frames until it is released here or by Engine_ReleaseAllKeys.
    static void Hold(int vk, bool held = true) { Engine_SetKey(vk, held); }

    // The fixture's enemies are claimed by the behaviour stand-in: whatever
    // their type's routine, they stand still and draw their first frame.
    static inline bool Inert[ENEMY_SLOTS] = {};
    // Their type, for its rows only: no overlay, no kill items.
    static constexpr int INERT_TYPE = 58;
    // An inert enemy, tangible and standing still.
    static int Enemy(float x, float y, float maxHp, float w = 32, float h = 32, float depth = 0.7f) {
        const int e = SpawnEnemy(6, 0, 0, w, h, x, y, 1, 1, 0, depth, 0, INERT_TYPE, maxHp, 255);
        // A negative result means no slot was given, and it must not index the arrays below.
        if (e < 0) return e;
        Inert[e] = true;
        EnemyTable.intangible[e] = 0;
        return e;
    }
    static int CountFree(const uint8_t* free, int n) {
        int c = 0;
        // Only the value 1 counts as free, so the in-use helpers count a slot holding anything
        // else as taken.
        for (int i = 0; i < n; ++i) c += free[i] == 1;
        return c;
    }
    static int ShotsInUse() { return SHOT_SLOTS - CountFree(ShotTable.free, SHOT_SLOTS); }
    static int ItemsInUse() { return ITEM_SLOTS - CountFree(ItemTable.free, ITEM_SLOTS); }
};

}  // namespace kltest
