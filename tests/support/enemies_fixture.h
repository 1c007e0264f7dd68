// Headless engine, angle tables, sprite pools and a quiet play field for the
// enemy, bullet, laser and effect tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/angles.h"
#include "core/sound.h"
#include "core/state.h"
#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/lasers.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "playfield/shots.h"
#include "support/headless_engine.h"

namespace kltest {

// Gives enemy, bullet, laser and effect tests a common starting point and a way to compare sprite
// rectangles. EnemiesTest starts the headless engine, builds the tables and sprites, then resets
// the shared game state so that each test begins from the same values. Its helpers spawn and step
// bullets and read the result back from the global tables, while RectOf turns a sprite into a Rect
// that prints legibly when a check fails.
struct Rect {
    float x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
// Sprites without a texture keep texel coordinates as they are.
inline Rect RectOf(const hgeSprite* sp) { return {sp->tx, sp->ty, sp->width, sp->height}; }

class EnemiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside a called function ends only that function. The macro ends SetUp
        // as well, so the steps below do not run without an engine.
        ASSERT_NO_FATAL_FAILURE(StartHeadlessEngine());
        BuildAngleTables();
        CreateEnemySprites();
        CreateBulletSprites();
        CreateEffectSprites();
        CreateItemSprites();
        ResetStateGroup(EnemyState);
        ResetStateGroup(BulletState);
        ResetStateGroup(EffectState);
        ClearItemTable();
        PlayerX = 320;
        PlayerY = 470;
        InvulnTimer = 0;
        HitPending = 0;
        HyperTimer = 0;
        HyperLevel = 0;
        ShotHold = 0;
        FreezeFlag = 0;
        StageNumber = 1;
        Difficulty = 1;
        ShipType = 1;
        BossSlot = 0;
        FrameCounter = 100;
        std::memset(SoundRequest, 0, sizeof SoundRequest);
        // A fixed seed makes random choices repeat from run to run.
        SeedRand(12345);
        EngineInterface->Gfx_BeginScene();
    }
    void TearDown() override {
        BehaviourStandIn = nullptr;
        EngineInterface->Release();
        EngineInterface = nullptr;
    }

    // Returns what SpawnBullet returns, the slot that Step takes. One scale serves both directions
    // and the picture is a 16 x 16 cell.
    static int Bullet(float x, float y, float heading, float speed, int moveType, float scale = 1, int srcY = 176,
                      int alpha = 255) {
        return SpawnBullet(0, 32, srcY, 16, 16, x, y, scale, scale, heading, 0.5, speed, moveType, alpha);
    }
    static void Step(int bullet, int frames) {
        for (int i = 0; i < frames; ++i) UpdateBullet(bullet);
    }
    static int LiveBullets() {
        int n = 0;
        // A slot is in use when its free flag is 0.
        for (int s = 0; s < BULLET_SLOTS; ++s) n += BulletTable.free[s] == 0;
        return n;
    }
    // Wants all three marks of a hit together. SetUp clears them, so they can only come from the
    // test's own steps.
    static bool PlayerWasHit() { return HitPending == 11 && InvulnTimer == 31 && SoundRequest[13] == 1; }
};

}  // namespace kltest
