// Stage 1's mid-boss (type 7) and boss (type 9 with its side parts 10 and
// droppers 11).
#include <cmath>
#include <initializer_list>

#include "core/clock.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/boss.h"
#include "enemies/boss_rows.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/kit.h"
#include "engine/platform.h"
#include "playfield/effects.h"

namespace {

EnemyTableFields& T = EnemyTable;

int Rand8() { return Rand() % 8; }

// A spray bullet: speed drawn before heading.
void Spray(float x, float y) {
    const float v = 2 + (Rand() % 20) / 20.0f;
    Fire(P(32, 176), x, y, Rand() % 150 + 105, v);
}

// One spray from each gun, right then left.
void SprayPair(float x, float y) {
    Spray(x + 32, y + 24);
    Spray(x - 32, y + 24);
}

// The boss's two sweeping lasers from above its centre; the second starts
// half a sweep later.
void SweepingLasers() {
    const int b = BossAt();
    Laser(BossSlot, T.x[b], T.y[b] - 64, 360, 0.45f, 1.4f, 0.5f, 2);
    const int second = Laser(BossSlot, T.x[b], T.y[b] - 64, 360, 0.45f, 1.4f, 0.5f, 2);
    if (second >= 0) BulletTable.age[second] = 240;
}

// The purple glow over the boss's crown, kept on it by its anchor code.
void CrownGlow(float x, float y) {
    SpawnEffect(19, 0, 192, 64, 64, x, y - 64, 1.5f, 1.5f, 0, 0.21f, 2, 246, 255, 0, 255, 0, 0);
}

// A column of needles from a point jittered by up to 4 pixels each.
void JitteredNeedle(float x, float y, float heading, float speed) {
    const int ry = Rand8();
    const int rx = Rand8();
    Fire(NEEDLE, x - 4 + rx, y - 4 + ry, heading, speed);
}

struct GappedRing {
    int age;
    float gun;  // x offset of the gun
};
constexpr GappedRing GappedRings[] = {{910, 32},  {990, -32},  {1060, 32}, {1120, -32},
                                      {1170, 32}, {1210, -32}, {1240, 32}};

// A ring of big orbs from one gun, aimed at the ship, with a gap after every
// few headings (narrower gaps at PL 2).
void GappedRingFrom(float gx, float gy) {
    const float h = AimFrom(gx, gy);
    for (int k = -60; k <= 59; ++k) {
        if (std::abs(k) % 7 > PL() + 1) continue;
        const BulletPic orb = P(96, 176).Scale(1.5f);
        Fire(orb, gx, gy, h + 3 * k, 3);
        if (PL() == 2) {
            Fire(orb, gx, gy, h + 3 * k, 2);
            Fire(orb, gx, gy, h + 3 * k, 4);
        }
    }
}

// Type 9 with one side part gone: aimed needle columns once both are gone,
// the crown glow and a thick spray from both guns.
void Boss9Wounded(int s, float x, float y) {
    const int age = T.age[s];
    if (static_cast<int>(T.variant[s]) == 0 && Every(age, 60)) {
        for (float o : {32.0f, -32.0f}) {
            const float gx = x + o, gy = y + 24;
            const float h = AimFrom(gx, gy);
            for (int k = 0; k < 6; ++k) JitteredNeedle(gx, gy, h, 1.5f + 0.5f * k);
        }
    }
    if (Every(age, 5)) CrownGlow(x, y);
    if (Every(age, 10))
        for (int i = 0; i < 3; ++i) SprayPair(x, y);
}

// Type 9 with both side parts: droppers and sprays, the parts' swing, then
// the sweeping lasers under gapped rings; the cycle restarts at 1300.
void Boss9Cycle(int s, float x, float y) {
    const int age = T.age[s];
    if (Every(age, 180, 450, 8))
        SpawnEnemy(19, 6, 152, 4, 22, x - 3 + Rand() % 6, y + 82, 1.3f, 1.2f, 180, 0.7f, 2, 11, 1, 255);
    if (Every(age, 200, 500, ByLevel(12, 8)))
        for (int i = 0; i < 2; ++i) SprayPair(x, y);
    if (During(age, 550, 700)) {
        BossWork[3] *= 1.0311f;
        BossWork[2] += BossWork[3];
    }
    if (During(age, 700, 850)) {
        BossWork[3] /= 1.0311f;
        BossWork[2] += BossWork[3];
    }
    if (At(age, 910)) SweepingLasers();
    if (Every(age, 910, 1300, 5)) CrownGlow(x, y);
    for (const GappedRing& r : GappedRings)
        if (At(age, r.age)) GappedRingFrom(x + r.gun, y + 24);
    if (At(age, 1300)) {
        CancelEnemyLasers(BossSlot);
        T.age[s] = 165;
    }
}

// Where a side part stands in the cycle: s is its side (-1 left).
void SidePartCycle(int s, float bx, float by) {
    const int age = T.age[s];
    const float side = T.alpha[s] == 255 ? -1 : 1;
    float& x = T.x[s];
    float& y = T.y[s];
    if (During(age, 0, 550)) {
        x = bx + 96 * side;
        y = by + 47 + std::abs(age % 240 - 120) * 0.25f;
    }
    if (During(age, 551, 850)) {
        const float a = BossWork[2] / 57.3f;
        x = bx + 96 * side * std::cos(a);
        y = by + 64 + 60 * side * std::sin(a);
        if (Every(age, ByLevel(7, 4))) Fire(NEEDLE, x, y + 16, 180, 1.5f);
        SpawnEffect(6, 454, 128, 64, 82, x, y, 1, 1, 0, 0.75f, 11, 255, 0, 0, 0, 0, 0);
    }
    if (During(age, 850, 1550)) {
        x = bx - 96 * side;
        y = by + 47 + std::abs((age - 60) % 240 - 120) * 0.25f;
    }
    if (At(age, 1300)) T.age[s] = 165;
}

// The survivor docks under the boss and fires needle fans and orb fans.
void SidePartDocked(int s, float bx, float by) {
    const int age = T.age[s];
    if (BossWork[0] < 80) BossWork[0] += 1;
    float& dx = BossWork[1];
    if (dx >= 1)
        dx -= 1;
    else if (dx <= -1)
        dx += 1;
    else
        dx = 0;
    const float x = T.x[s] = bx + BossWork[1];
    const float y = T.y[s] = by + BossWork[0];
    if (Every(age, 80)) {
        const float h = AimFrom(x, y);
        for (int k = 0; k <= 6; ++k)
            for (int j = -1; j <= 1; ++j) JitteredNeedle(x, y, h + 30 * j, 1 + 0.5f * k);
    }
    if (Every(age, 40)) {
        const float h = AimFrom(x, y);
        for (int k = 0; k <= 2; ++k)
            for (int j = -3; j <= 3; ++j) Fire(P(96, 176), x, y + 8, h + 15 * j, 1.5f + 0.5f * k);
    }
}

// The in-use type-10 enemy other than `self` in the lowest slot, or -1.
int OtherSidePart(int self) {
    for (int s = 0; s < ENEMY_SLOTS; ++s)
        if (s != self && T.free[s] == 0 && T.type[s] == 10) return s;
    return -1;
}

// A side part is lost: the boss counts it, and when one is left that one
// starts docking from where it is, and the sweeping lasers are laid again.
void SidePartLost(int s) {
    const int b = BossAt();
    T.variant[b] -= 1;
    if (T.age[b] >= 0) SecretKills += 1;
    if (static_cast<int>(T.variant[b]) == 1 && T.age[b] >= 0) {
        const int other = OtherSidePart(s);
        if (other >= 0) {
            BossWork[1] = T.x[other] - T.x[b];
            BossWork[0] = T.y[other] - T.y[b];
        }
        CancelEnemyLasers(BossSlot);
        SweepingLasers();
    }
    KillAndFree(s);
}

}  // namespace

// Type 7: a hovering carrier with four burning engines; aimed needle columns
// and rings every 120 frames, then four swinging needle streams from age 400.
static void MidBoss1Attack(int s) {
    const float x = T.x[s], y = T.y[s];
    const int age = T.age[s];
    Glow(s, 348 + Rand() % 104, y + 48, 1.2f, 248, 231, 52, 26, 0.5f);
    Glow(s, 348 + Rand() % 104, y + 48, 1.2f, 248, 231, 52, 26, 0.5f);
    Glow(s, 188 + Rand() % 104, y + 48, 1.2f, 248, 231, 52, 26, 0.5f);
    Glow(s, 188 + Rand() % 104, y + 48, 1.2f, 248, 231, 52, 26, 0.5f);
    if (age >= 100 && (age - 40) % 120 == 0) {
        for (float o : {30.0f, -30.0f}) {
            const float h = AimFrom(x + o, y + 16);
            for (int k = 0; k < 6; ++k) Fire(NEEDLE, x + o, y + 16, h, 1 + 0.5f * k);
        }
        Ring(P(96, 176), x, y + 16, 15, Rand() % 24, 1.5f);
        for (float o : {20.0f, -20.0f}) Ring(P(32, 176), x + o, y + 16, 8, AimFrom(x + o, y + 16), 2.5f);
        if (PL() == 2)
            for (float v : {1.5f, 2.0f, 2.5f}) Ring(P(96, 176), x, y + 16, 36, Rand() % 10, v);
    }
    if (age >= 400 && Every(age, 5)) {
        const float w = 3.0f * (age % 125);
        const float v = std::abs(age % 120 - 60) / 30.0f + 1.5f;
        for (float h : {w, -w, 180 + w, 180 - w}) Fire(NEEDLE, x, y + 16, h, v);
    }
}

// Type 9: a crowned ship circling at the top; its side parts swing out, the
// two sweeping lasers fan over the field under gapped rings of big orbs.
static void Boss1Attack(int s) {
    const int age = T.age[s];
    if (age < 121) T.variant[s] = 2;
    if (At(age, 170)) {
        BossWork[3] = 0.3f;
        BossWork[0] = BossWork[1] = BossWork[2] = 0;
    }
    if (During(age, 120, 11180)) {
        const float a = (age % 360) / 57.3f;
        T.x[s] = 320 - 32 * std::cos(a);
        T.y[s] = 100 - 16 * std::sin(a);
    }
    const float x = T.x[s], y = T.y[s];
    if (static_cast<int>(T.variant[s]) != 2)
        Boss9Wounded(s, x, y);
    else
        Boss9Cycle(s, x, y);
}

// Type 10: a side part of boss 9 that hovers beside it, swings round it
// dropping needles, swaps sides, and once alone docks under it firing fans.
int SidePart10(int s) {
    const int b = BossAt();
    Entry(s);
    if (T.age[s] < 121) {
        T.x[s] += 0.5f;
        T.y[s] -= 0.25f;
    }
    RainbowEntry(s, 0xFF0000FF, false);
    const float bx = T.x[b], by = T.y[b];
    if (static_cast<int>(T.variant[b]) != 2)
        SidePartDocked(s, bx, by);
    else
        SidePartCycle(s, bx, by);
    if (T.hp[s] > 0 && T.hp[b] > 0 && T.free[b] == 0) return Mode(s);
    SidePartLost(s);
    return Mode(s);
}

// Type 11: a small bomb dropped by boss 9; on PL 2 it bursts into a ring.
int Dropper11(int s) {
    Entry(s);
    if (T.hp[s] > 0 && T.y[s] <= 280) return Mode(s);
    KillEnemy(s);
    if (PL() == 2) Ring(P(96, 176), T.x[s], T.y[s], 6, Rand() % 60, 2);
    FreeEnemy(s);
    return Mode(s);
}

// This stage's boss forms, each naming the routines above that run it
// (see BossForm for what a row leaves out).
namespace {
using namespace boss_rows;
constexpr uint32_t BLUE_HALO = 0xFF0000FF;
// clang-format off
const BossForm Forms[] = {
    {.type = MT_MIDBOSS1, .entry = E::Rise, .frameLimit = 3600, .endAge = -20, .end = End::MidBoss, .attack = MidBoss1Attack},
    {.type = MT_BOSS1, .entry = E::Rainbow, .halo = BLUE_HALO, .ageLimit = 8501, .onTrigger = CANCEL, .endAge = -20, .end = End::StageClear, .clearFrame = 99900, .explodeEvery = 3, .attack = Boss1Attack},
};
// clang-format on
}  // namespace

constinit const std::span<const BossForm> Stage1BossForms = Forms;
