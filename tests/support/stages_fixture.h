// Headless engine with the enemy, effect and layer tables, for driving the
// stage scripts frame by frame and watching what they spawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/resources.h"
#include "core/settings.h"
#include "core/slot_table.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "stages/stages.h"
#include "stages/timeline.h"
#include "support/headless_engine.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace kltest {

// The C runtime generator the game draws from (rand() of the platform).
struct CRand {
    uint32_t state;
    int Next() {
        // Unsigned arithmetic wraps at 32 bits, which the recurrence relies on. From state 1 the
        // state becomes 2745024.
        state = state * 214013u + 2531011u;
        // Bits 16 to 30 are the result, so it lies in 0..32767; state 2745024 gives 41.
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

// A copy of the slot's fields, so it stays readable after Run has freed the slot.
struct Spawned {
    int frame;
    int type;
    float x, y;
    float heading, speed, hp;
    int alpha;
    int slot;
    float groundX, groundY, variant;  // as written right after the spawn
};

class StageTest : public ::testing::Test {
protected:
    TempDir dir_;
    std::unique_ptr<ScopedChdir> chdir_;

    void SetUp() override {
        std::filesystem::create_directories(dir_ / "Music");
        std::filesystem::create_directories(dir_ / "SE");
        for (const char* name : {"Music/music1.ogg", "Music/music1boss.mp3", "Music/music2.ogg", "Music/music2boss.mp3",
                                 "Music/music3.mp3", "Music/music3boss.mp3", "Music/music4.mp3", "Music/music4boss.mp3",
                                 "Music/Stage Clear.ogg", "SE/se_bosswarning.ogg", "SE/Se_getbomb.mp3"})
            dir_.Write(name, SilentWav(8000));
        // The files above are written by full path; from here relative names resolve inside the
        // scratch folder.
        chdir_ = std::make_unique<ScopedChdir>(dir_.path());
        // An ASSERT inside the helper returns from the helper alone; this wrapper also ends SetUp,
        // so nothing below runs on a null engine.
        ASSERT_NO_FATAL_FAILURE(StartHeadlessEngine());
        ResetStateGroup(EnemyState);
        ResetStateGroup(EffectState);
        ResetStateGroup(LayerState);
        ResetStateGroup(StageState);
        StageWork = StageWorkBlock{};
        CreateEnemySprites();
        CreateEffectSprites();
        CreateLayerSprites();
        ClearEnemyTable();
        ClearEffectTable();
        SharedSprite = new hgeSprite(0, 0, 0, 0, 0);
        GameMode = 10;
        PauseState = 0;
        StageClearFlag = 0;
        Difficulty = 1;
        BgmVolume = 100;
        SeVolume = 100;
        PlayerX = 320;
        PlayerY = 412;
        HitGauge = 0;
        HyperTimer = 0;
        BossActive = 0;
        BossSlot = 0;
        // A fixed seed, set after the rest of the state, so each test starts from the same point
        // in the random sequence.
        SeedRand(SEED);
        // The scene stays open for the whole test, since Run opens none of its own; TearDown
        // closes it.
        EngineInterface->Gfx_BeginScene();
    }
    void TearDown() override {
        EngineInterface->Gfx_EndScene();
        StopMusic();
        // The sprite and the layer state go while the engine still exists; the pointer to it is
        // cleared after its release.
        delete SharedSprite;
        SharedSprite = nullptr;
        ResetStateGroup(LayerState);
        EngineInterface->Release();
        EngineInterface = nullptr;
        // Leave the folder before dir_ is destroyed, which deletes it.
        chdir_.reset();
    }

    static constexpr uint32_t SEED = 4242;

    // Runs the stage script on frames from..to (the clock set each frame, as
    // the frame callback would), recording every enemy the script spawned.
    // Spawned enemies are freed again so the table never fills.
    std::vector<Spawned> Run(int stage, int from, int to, bool keepEnemies = false) {
        // Both ends count: from 100 to 102 runs three frames, and from above to returns an empty
        // list. Enemies are not moved between frames.
        std::vector<Spawned> out;
        StageNumber = stage;
        for (int f = from; f <= to; ++f) {
            FrameCounter = f;
            uint8_t before[ENEMY_SLOTS];
            // Taken before the script runs, because a spawn is recognised by its marker going from
            // 1 (free) to 0 (used). An enemy already in its slot is therefore not reported again.
            for (int i = 0; i < ENEMY_SLOTS; ++i) before[i] = EnemyTable.free[i];
            RunStageScript(stage);
            for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i) {
                if (before[i] == 1 && EnemyTable.free[i] == 0) {
                    out.push_back({f, EnemyTable.type[i], EnemyTable.x[i], EnemyTable.y[i], EnemyTable.heading[i],
                                   EnemyTable.speed[i], EnemyTable.hp[i], EnemyTable.alpha[i], i, EnemyTable.groundX[i],
                                   EnemyTable.groundY[i], EnemyTable.variant[i]});
                }
            }
            if (!keepEnemies)
                for (const Spawned& s : out)
                    if (s.frame == f) FreeSlot(EnemyTable, s.slot);
        }
        return out;
    }
    // Entries of one frame come in slot order, as Run scans the table, not in the order the script
    // spawned them.
    static std::vector<Spawned> OnFrame(const std::vector<Spawned>& all, int f) {
        std::vector<Spawned> r;
        for (const Spawned& s : all)
            if (s.frame == f) r.push_back(s);
        return r;
    }
    // One entry per enemy, so two spawned on frame 120 give 120 twice. Both bounds are inclusive.
    static std::vector<int> FramesOfType(const std::vector<Spawned>& all, int type, int from, int to) {
        std::vector<int> r;
        for (const Spawned& s : all)
            if (s.type == type && s.frame >= from && s.frame <= to) r.push_back(s.frame);
        return r;
    }
    static int EffectsInUse() {
        int n = 0;
        // A marker of 0 means in use; the comparison adds 1 for such a slot and 0 otherwise.
        for (int i = 0; i < EFFECT_SLOTS; ++i) n += EffectTable.free[i] == 0;
        return n;
    }
};

}  // namespace kltest
