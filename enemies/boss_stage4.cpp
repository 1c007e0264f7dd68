// Stage 4: the two-armed mid-boss (43, then 44) and the fleet boss (45, 47,
// 48) with its saucer escorts (46) and the laser fliers (26) it launches.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/clock.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/boss.h"
#include "enemies/boss_late.h"
#include "enemies/boss_rows.h"
#include "enemies/bullets.h"
#include "engine/platform.h"
#include "gfx/sprite.h"

namespace {

EnemyTableFields& T = EnemyTable;

float Deg(float d) { return d / 57.3f; }

// ---- the two-armed mid-boss

// The arms hang at (x -+ BossWork[3], y + BossWork[2] / [1]); their gun tips
// are at the lower ends.
void SwingArms(int s, float rate) {
    const float a = T.age[s] * rate;
    BossWork[3] = 72 + 14 * std::sin(Deg(a));
    BossWork[1] = 18 * std::sin(Deg(1.7f * a));
    BossWork[2] = -BossWork[1];
}
float LeftTipX(int s) { return T.x[s] - BossWork[3] - 33; }
float LeftTipY(int s) { return T.y[s] + BossWork[2] + 90; }
float RightTipX(int s) { return T.x[s] + BossWork[3] + 33; }
float RightTipY(int s) { return T.y[s] + BossWork[1] + 90; }

void AimedNeedleColumn(float x, float y, float heading, int n) {
    for (int k = 0; k < n; ++k) Fire(NEEDLE, x, y, heading, 2 + 0.5f * k);
}

// What the player sees: the arms rake sweeping star streams down both sides
// while the body spits aimed needle columns.
void ArmedMidBossAttack(int s) {
    const int age = T.age[s];
    if (age < 121) return;
    if (age % 240 < 150 && Every(age, ByLevel(6, 4))) {
        const float sweep = 40 * std::sin(Deg(2.5f * age));
        const BulletPic star = P(240, 240).Scale(1.2f).Depth(0.3f);
        Fire(star, LeftTipX(s), LeftTipY(s), 180 + sweep, ByLevel(2.5f, 3.0f));
        Fire(star, RightTipX(s), RightTipY(s), 180 - sweep, ByLevel(2.5f, 3.0f));
    }
    if (age % 60 == 30) {
        const float a = Aim(s);
        AimedNeedleColumn(T.x[s], T.y[s] + 60, a, 5);
        if (PL() == 2) {
            AimedNeedleColumn(T.x[s], T.y[s] + 60, a - 12, 4);
            AimedNeedleColumn(T.x[s], T.y[s] + 60, a + 12, 4);
        }
    }
}

// What the player sees: rings of orbs burst out, hang, then all dart at the
// ship at once; between rings the arms fire aimed star fans.
void ArmedMidBossSecondForm(int s) {
    const int age = T.age[s];
    T.x[s] = 320 + 50 * std::sin(Deg(age - 50));
    if (Every(age, 60, 240, 90)) {
        const int n = ByLevel(16, 28);
        Ring(P(96, 176).Scale(1.2f).Move(6), T.x[s], T.y[s] + 40, n, Rand() % 360, 1.5f);
    }
    if (Every(age, 300, 400, ByLevel(10, 6))) {
        const BulletPic star = P(224, 240).Scale(1.2f).Depth(0.3f);
        Fan(star, LeftTipX(s), LeftTipY(s), AimFrom(LeftTipX(s), LeftTipY(s)), 10, -2, 2, 3);
        Fan(star, RightTipX(s), RightTipY(s), AimFrom(RightTipX(s), RightTipY(s)), 10, -2, 2, 3);
    }
}

// ---- the fleet boss

constexpr float HULL_H = 200;

void Flames(int s) {
    if (T.age[s] % 4 != 0) return;
    EngineFlame(s, T.x[s] - 44, T.y[s] - 130, 254);
    EngineFlame(s, T.x[s] + 44, T.y[s] - 130, 255);
}

// The hull is spawned without height and unrolls downwards on entry.
void UnrollHull(int s) {
    if (T.srcH[s] >= HULL_H) return;
    T.srcH[s] = std::min(HULL_H, T.srcH[s] + 2);
    T.sprite[s]->SetHotSpot(T.srcW[s] / 2, HULL_H / 2);
}

void LaunchEscort(int s, int i) {
    static constexpr float EscortX[3] = {270, 370, 320};
    SpawnEnemy(36, 0, 0, 143, 94, EscortX[i % 3], T.y[s] + 40, 0.5, 0.5, 180, 0.75, 0, 46, 30, 255);
}

// What the player sees: star spirals from the two gun ports, then sweeping
// walls of orbs with moving gaps, then seven saucer escorts drop out from
// under the hull, then aimed rings.
void FleetBossFirstForm(int s) {
    const int age = T.age[s];
    const float gy = T.y[s] + 120;
    if (Every(age, 130, 330, 8)) Ring(P(176, 240).Scale(1.2f).Depth(0.3f), T.x[s], gy, 4, age * 3.0f, 2.2f);
    if (Every(age, 360, 700, ByLevel(4, 3))) {
        const BulletPic star = P(176, 240).Scale(1.2f).Depth(0.3f);
        const float turn = age * 6.0f;
        for (int k = 0; k < 2; ++k) {
            Fire(star, T.x[s] - 50, gy, turn + 180 * k, 2.5f);
            Fire(star, T.x[s] + 50, gy, -turn + 180 * k, 2.5f);
        }
    }
    if (Every(age, 760, 1060, 20)) {
        const float shift = ((age / 20) % 2) * 4.0f;
        Fan(P(96, 176).Scale(1.2f), T.x[s], gy, 180 + shift, 8, -7, 7, 2);
        if (PL() == 2) Fan(P(96, 176), T.x[s], gy, 184 + shift, 8, -7, 7, 2.6f);
    }
    if (Every(age, 1120, 1540, 70)) LaunchEscort(s, (age - 1120) / 70);
    if (Every(age, 1120, 1540, 40)) Fan(NEEDLE, T.x[s], gy, Aim(s), 15, -1, 1, 3);
    if (Every(age, 1600, 1780, 50)) {
        const float r = Rand() % 360;
        Ring(P(32, 176), T.x[s], gy, 20, r, 2.5f);
        if (PL() == 2) Ring(P(32, 176), T.x[s], gy, 20, r + 9, 2);
    }
}

void LaunchLaserFlier(int side) {
    // The stage-2 boss's flier: from the right it trails its beam leftwards
    // across the field, from the left rightwards.
    const float x = side == 0 ? 440 : 200;
    SpawnEnemy(6, 406, 128, 29, 47, x, -20, 1, 1, side == 0 ? 90 : 270, 0.7f, 0.3f, 26, 30, 255);
}

// What the player sees: streams from both flanks curl in opposite senses;
// then laser fliers drag horizontal beams down the field while aimed fans
// come from the nose; then curls and rings together.
void FleetBossSecondForm(int s) {
    const int age = T.age[s];
    const float gy = T.y[s] + 110;
    const int curlEvery = age >= 1100 ? 8 : ByLevel(5, 3);
    if (Every(age, 120, 600, curlEvery) || Every(age, 1100, 1450, curlEvery)) {
        const float sweep = 50 * std::sin(Deg(3.0f * age));
        Fire(P(32, 176).Move(7), T.x[s] - 60, gy, 180 + sweep, 2.2f);
        Fire(P(32, 176).Move(7).Alpha(254), T.x[s] + 60, gy, 180 - sweep, 2.2f);
    }
    const int flierEvery = ByLevel(100, 70);
    if (Every(age, 650, 1050, flierEvery)) LaunchLaserFlier(((age - 650) / flierEvery) % 2);
    if (Every(age, 650, 1050, 45)) Fan(P(64, 176), T.x[s], gy, Aim(s), 8, -2, 2, 3);
    if (Every(age, 1100, 1450, 60)) Ring(P(160, 160), T.x[s], gy, ByLevel(18, 27), Rand() % 360, 2);
}

// What the player sees: the hull sows a still field of darts in two mirrored
// spiral arms, and when it is 250 frames old they all speed away together;
// aimed needle pairs fill the wait.
void FleetBossThirdForm(int s) {
    const int age = T.age[s];
    T.x[s] = BossWork[0] + 30 * std::sin(Deg((age - 99) * 360.0f / 221));
    if (Every(age, 99, 245, ByLevel(4, 3))) {
        const float th = 180 + 70 * std::sin(Deg(7.0f * age));
        const float r = 40 + (age - 99) * 1.1f;
        const BulletPic dart = P(144, 256).Scale(1.2f).Depth(0.3f).Move(8);
        for (const float h : {th, 360 - th}) {
            const float a = Deg(h);
            Fire(dart, T.x[s] + r * std::sin(a), T.y[s] + 60 - r * std::cos(a), h, 0);
        }
    }
    if (Every(age, 250, 320, ByLevel(10, 6))) {
        Fire(NEEDLE, T.x[s] - 30, T.y[s] + 120, AimFrom(T.x[s] - 30, T.y[s] + 120), 3.5f);
        Fire(NEEDLE, T.x[s] + 30, T.y[s] + 120, AimFrom(T.x[s] + 30, T.y[s] + 120), 3.5f);
    }
}

}  // namespace

static void MidBoss4Attack(int s) {
    SwingArms(s, 1.5f);
    ArmedMidBossAttack(s);
}

static void MidBoss4Form2Attack(int s) {
    SwingArms(s, 2.5f);
    ArmedMidBossSecondForm(s);
}

static void Boss4Attack(int s) {
    UnrollHull(s);
    T.intangible[s] = T.age[s] < 101 ? 1 : 0;
    Flames(s);
    FleetBossFirstForm(s);
}

static void Boss4Form2Attack(int s) {
    Flames(s);
    FleetBossSecondForm(s);
}

// The third form sways about where the second one died.
static void Boss4Form2Ending(int s) { BossWork[0] = T.x[s]; }

static void Boss4Form3Attack(int s) { FleetBossThirdForm(s); }

int FleetEscort(int s) {
    if (T.age[s] < 0) {
        if (DeathSequence(s, {-160, 0.5f})) EndWithSound(s);
        return 2;
    }
    Entry(s);
    EnemySpeedPulse(4, 60, 0, s);
    const int age = T.age[s];
    if (age >= 61 && age % 50 == 0) {
        const float a = Aim(s);
        const int w = ByLevel(1, 2);
        const BulletPic star = P(240, 240).Scale(1.2f).Depth(0.3f);
        for (int i = 0; i <= ByLevel(2, 3); ++i) Fan(star, T.x[s], T.y[s], a, 12, -w, w, 2 + 0.3f * i);
        Fan(P(240, 256).Scale(1.2f).Depth(0.3f), T.x[s], T.y[s], a, 6, 1 - PL(), PL() - 1, 2.5f);
    }
    if (T.hp[s] <= 0 || !BossAlive()) StartDeathSequence(s);
    return 2;
}

// This stage's boss forms, each naming the routines above that run it
// (see BossForm for what a row leaves out).
namespace {
using namespace boss_rows;
// clang-format off
const BossForm Forms[] = {
    {.type = MT_MIDBOSS4, .entry = E::Slide, .entryAmount = 7, .entryEnd = 120, .hpAtMost = 1500, .hpAfter = 1500, .endAge = -100, .end = End::NextForm, .nextType = MT_MIDBOSS4_FORM2, .attack = MidBoss4Attack},
    {.type = MT_MIDBOSS4_FORM2, .loopAt = 410, .loopTo = 50, .endAge = -100, .end = End::Resume, .resume = R::Frame7610, .attack = MidBoss4Form2Attack},
    {.type = MT_BOSS4, .loopAt = 1800, .loopTo = 360, .endAge = -100, .end = End::NextForm, .nextType = MT_BOSS4_FORM2, .attack = Boss4Attack},
    {.type = MT_BOSS4_FORM2, .loopAt = 1500, .loopTo = 100, .endAge = -100, .end = End::NextForm, .nextType = MT_BOSS4_FORM3, .attack = Boss4Form2Attack, .ending = Boss4Form2Ending},
    {.type = MT_BOSS4_FORM3, .loopAt = 320, .loopTo = 99, .onTrigger = OWN | CONVERT, .endAge = -20, .end = End::StageClear, .clearFrame = 99900, .attack = Boss4Form3Attack},
};
// clang-format on
}  // namespace

constinit const std::span<const BossForm> Stage4BossForms = Forms;
