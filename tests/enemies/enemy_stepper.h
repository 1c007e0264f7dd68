// Steps one enemy frame by frame through the real enemy step and records
// what it fired each frame (bullets are cleared before every frame unless
// kept, so each frame's record is that frame's volley).
#pragma once

#include <cstring>
#include <vector>

#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy_types.h"
#include "enemies/kit.h"
#include "support/enemies_fixture.h"

namespace kltest {

struct Fired {
    float x, y, heading, speed, scale;
    int sx, sy, moveType;
};

struct Volley {
    int age;  // the enemy's age on the frame it fired
    std::vector<Fired> bullets;
};

class EnemyStepTest : public EnemiesTest {
protected:
    void SetUp() override {
        EnemiesTest::SetUp();
        InvulnTimer = 999;  // no ramming in the way
        BackdropScroll = 0;
        BackdropOffsetX = 0;
        SecretKills = 0;
    }
    void TearDown() override {
        SecretKills = 0;
        BackdropScroll = 0;
        EnemiesTest::TearDown();
    }

    // An enemy of the type at (x, y), facing down, not moving.
    static int Spawn(int type, float x = 320, float y = 150, int alpha = 255, float hp = 100, float heading = 180,
                     float speed = 0) {
        return SpawnEnemy(35, 0, 40, 104, 76, x, y, 1, 1, heading, 0.7, speed, type, hp, alpha);
    }
    // A ground enemy pinned to the backdrop so that it projects to (x, y).
    static int SpawnGround(int type, float x = 320, float y = 150, int alpha = 255, float hp = 100, float heading = 180,
                           float speed = 0, float route = -1) {
        const int e = Spawn(type, x, y, alpha, hp, heading, speed);
        BackdropScroll = 1000;
        EnemyTable.groundX[e] = (x - 183) / 1.3f;
        EnemyTable.groundY[e] = BackdropScroll - y / 1.3f;
        EnemyTable.variant[e] = route;
        return e;
    }
    // Runs the enemy up to the given age and returns the frames it fired on.
    static std::vector<Volley> StepTo(int e, int age, bool keepBullets = false) {
        std::vector<Volley> volleys;
        while (EnemyTable.free[e] == 0 && EnemyTable.age[e] < age) {
            if (!keepBullets) ClearBulletTable();
            uint8_t wasFree[BULLET_SLOTS];
            std::memcpy(wasFree, BulletTable.free, sizeof wasFree);
            UpdateEnemy(e);
            ++FrameCounter;
            Volley v{EnemyTable.age[e], {}};
            for (int b = 0; b < BULLET_SLOTS; ++b) {
                if (BulletTable.free[b] || !wasFree[b]) continue;
                const BulletTableFields& B = BulletTable;
                v.bullets.push_back(
                    {B.x[b], B.y[b], B.heading[b], B.speed[b], B.hScale[b], B.srcX[b], B.srcY[b], B.moveType[b]});
            }
            if (!v.bullets.empty()) volleys.push_back(v);
        }
        return volleys;
    }
    static std::vector<int> Ages(const std::vector<Volley>& volleys) {
        std::vector<int> ages;
        for (const Volley& v : volleys) ages.push_back(v.age);
        return ages;
    }
    static int LiveEffects() {
        int n = 0;
        for (int s = 0; s < EFFECT_SLOTS; ++s) n += EffectTable.free[s] == 0;
        return n;
    }
};

// A heading as the bullet table stores it.
inline float Stored(float h) {
    while (h < 0) h += 360;
    while (h >= 360) h -= 360;
    return h;
}

}  // namespace kltest
