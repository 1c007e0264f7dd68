// Steps enemies through the real enemy step and records what each frame
// spawned: bullets (picture, heading, speed, scale, depth, programme),
// lasers, effects and child enemies, each with the age of the enemy watched.
#pragma once

#include <cmath>
#include <vector>

#include "enemies/enemy_types.h"
#include "enemies/kit.h"
#include "support/enemies_fixture.h"

namespace kltest {

struct FiredBullet {
    int age;  // of the watched enemy when it was fired
    int slot;
    int srcX, srcY;
    float x, y, heading, speed, scale, depth;
    int moveType;
};
struct SpawnedEnemy {
    int age;
    int slot, type;
    float hp;
    int alpha, childAge;
};
struct SpawnedEffect {
    int age;
    int slot, kind, alpha, red, green, blue;
    float scale;
};

class BehaviourTest : public EnemiesTest {
protected:
    std::vector<FiredBullet> bullets, lasers;
    std::vector<SpawnedEnemy> children;
    std::vector<SpawnedEffect> effects;

    // An enemy of the type at (x, y), standing still, heading down.
    static int Spawn(int type, float x = 320, float y = 100, float hp = 10, int alpha = 255, float speed = 0,
                     float heading = 180) {
        return SpawnEnemy(6, 0, 256, 32, 32, x, y, 1, 1, heading, 0.7f, speed, type, hp, alpha);
    }
    void Clear() {
        bullets.clear();
        lasers.clear();
        children.clear();
        effects.clear();
    }
    // n frames of the watched enemy alone.
    void Run(int watched, int n) {
        for (int i = 0; i < n; ++i) Frame(watched, false);
    }
    // n frames of every live enemy in slot order, as one pass of the play
    // field steps them (a child launched into a later slot moves at once).
    void RunAll(int watched, int n) {
        for (int i = 0; i < n; ++i) Frame(watched, true);
    }
    // The frame: what spawned during it is recorded with the watched enemy's age.
    void Frame(int watched, bool all) {
        uint8_t bulletFree[BULLET_SLOTS], enemyFree[ENEMY_SLOTS], effectFree[EFFECT_SLOTS];
        std::memcpy(bulletFree, BulletTable.free, sizeof bulletFree);
        std::memcpy(enemyFree, EnemyTable.free, sizeof enemyFree);
        std::memcpy(effectFree, EffectTable.free, sizeof effectFree);
        if (all) {
            for (int s = 0; s < ENEMY_SLOTS; ++s)
                if (EnemyTable.free[s] == 0) UpdateEnemy(s);
        } else if (EnemyTable.free[watched] == 0) {
            UpdateEnemy(watched);
        }
        FrameCounter += 1;
        const int age = EnemyTable.age[watched];
        for (int b = 0; b < BULLET_SLOTS; ++b) {
            if (!(bulletFree[b] == 1 && BulletTable.free[b] == 0)) continue;
            const BulletTableFields& B = BulletTable;
            FiredBullet f{age,          b,          B.srcX[b],   B.srcY[b],           B.x[b],       B.y[b],
                          B.heading[b], B.speed[b], B.hScale[b], B.sprite[b]->GetZ(), B.moveType[b]};
            (B.moveType[b] == 1 || B.moveType[b] == 2 ? lasers : bullets).push_back(f);
        }
        for (int e = 0; e < ENEMY_SPAWN_SLOTS; ++e)
            if (enemyFree[e] == 1 && EnemyTable.free[e] == 0)
                children.push_back(
                    {age, e, EnemyTable.type[e], EnemyTable.hp[e], EnemyTable.alpha[e], EnemyTable.age[e]});
        for (int e = 0; e < EFFECT_SLOTS; ++e)
            if (effectFree[e] == 1 && EffectTable.free[e] == 0)
                effects.push_back({age, e, EffectTable.kind[e], EffectTable.alpha[e], EffectTable.red[e],
                                   EffectTable.green[e], EffectTable.blue[e], EffectTable.hscale[e]});
    }
    // The ages at which bullets were fired, once each.
    std::vector<int> FireAges() const {
        std::vector<int> ages;
        for (const FiredBullet& b : bullets)
            if (ages.empty() || ages.back() != b.age) ages.push_back(b.age);
        return ages;
    }
    std::vector<FiredBullet> FiredAt(int age) const {
        std::vector<FiredBullet> out;
        for (const FiredBullet& b : bullets)
            if (b.age == age) out.push_back(b);
        return out;
    }
    std::vector<float> HeadingsAt(int age) const {
        std::vector<float> out;
        for (const FiredBullet& b : FiredAt(age)) out.push_back(b.heading);
        return out;
    }
    int Explosions() const {
        int n = 0;
        for (const SpawnedEffect& e : effects) n += e.kind == 1;
        return n;
    }
};

// Headings normalised by the bullet spawn: negative ones come back as 360 - |h|.
inline float Norm(float h) { return h < 0 ? h + 360 : (h >= 360 ? h - 360 : h); }

}  // namespace kltest
