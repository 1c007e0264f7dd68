// Stage 5: the two mid-boss craft (60 and 64), which hand the stage clock
// back when they end, and the boss whose hull opens (67, 68, and 69 when the
// run has earned it).
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/boss.h"
#include "enemies/boss_late.h"
#include "enemies/boss_rows.h"
#include "enemies/bullets.h"
#include "engine/platform.h"

namespace {

EnemyTableFields& T = EnemyTable;

float Deg(float d) { return d / 57.3f; }

// What the player sees: the drone sways and throws rings of twirling spinners
// that spin in place and then shoot outwards, with aimed star fans between.
void DroneAttack(int s) {
    const int age = T.age[s];
    if (HasLeft(s)) return;
    T.x[s] = 320 + 80 * std::sin(Deg(0.6f * (age - 61)));
    if (age >= 61 && age % 30 == 0) {
        const int n = ByLevel(12, 16);
        Ring(Spinner(age / 30 % 8).Scale(0.8f).Move(9), T.x[s], T.y[s], n, Rand() % 30, 1.0f);
    }
    if (age >= 61 && age % 90 == 45)
        Fan(P(192, 240).Scale(1.2f).Depth(0.3f), T.x[s], T.y[s] + 30, Aim(s), 12, -2, 2, 3);
}

// What the player sees: the mine craft drifts and sows slow orb seeds that
// spit aimed stars on its beat, between rings of twirling spinners.
void MineCraftAttack(int s) {
    const int age = T.age[s];
    if (HasLeft(s)) return;
    T.x[s] = 320 + 60 * std::sin(Deg(0.8f * (age - 61)));
    T.y[s] = 120 + 20 * std::sin(Deg(1.6f * (age - 61)));
    if (age >= 61 && age % 40 == 0)
        Ring(P(96, 176).Scale(1.2f).Move(11), T.x[s], T.y[s], ByLevel(8, 10), Rand() % 45, 1.5f);
    if (age >= 61 && age % 75 == 30) Ring(Spinner(3).Scale(0.8f).Move(9), T.x[s], T.y[s], 10, Rand() % 36, 1.2f);
}

// ---- the boss with the opening hull

constexpr float HULL_W = 280;

// The hull is two mirrored halves opening out from the middle.
void DrawHull(int s) {
    const float w = BossWork[3];
    if (w <= 0) return;
    DrawMirroredPair(s, HULL_W - w, 506, w, 254, w, 184, T.hScale[s]);
}

float TipY(int s) { return T.y[s] + 20; }

void ReflectingStars(int s, float spread) {
    const BulletPic star = P(224, 240).Scale(1.2f).Depth(0.3f).Move(10);
    Fire(star, T.x[s] - 140, TipY(s), 180 + spread, 3);
    Fire(star, T.x[s] + 140, TipY(s), 180 - spread, 3);
}

// A dropper falls and leaves rows of slow darts pointing across the field.
void Droppers(int s) {
    const BulletPic dropper = BigOrb(2).Move(12);
    Fire(dropper, T.x[s] - 100, T.y[s] + 30, 180, 1.2f);
    Fire(dropper.Alpha(254), T.x[s] + 100, T.y[s] + 30, 180, 1.2f);
}

// What the player sees: the hull unfolds, then star streams bounce off both
// walls, then droppers lay ladders of slow darts under aimed needle fans,
// then a lighter mix with rings.
void HullBossAttack(int s) {
    const int age = T.age[s];
    if (Every(age, 200, 400, 30)) Fan(NEEDLE, T.x[s], T.y[s] + 40, Aim(s), 15, -1, 1, 3);
    if (Every(age, 499, 1200, ByLevel(6, 4))) ReflectingStars(s, 35 + 25 * std::sin(Deg(2.0f * age)));
    if (Every(age, 1250, 1900, ByLevel(60, 40))) Droppers(s);
    if (Every(age, 1250, 1900, 30)) Fan(NEEDLE, T.x[s], T.y[s] + 40, Aim(s), 15, -1, 1, 3.5f);
    if (Every(age, 1950, 2700, 10)) ReflectingStars(s, 40);
    if (Every(age, 1950, 2700, 90)) Droppers(s);
    if (Every(age, 1950, 2700, 80)) Ring(P(32, 176), T.x[s], T.y[s] + 30, 24, Rand() % 15, 2.2f);
}

// What the player sees: with the hull wide open, orb seeds spit aimed stars
// on the boss's beat while bounced stars criss-cross; in the long middle
// stretch droppers add dart ladders through the bouncing rain.
void OpenHullAttack(int s) {
    const int age = T.age[s];
    if (Every(age, 100, 1300, 120)) Ring(BigOrb(5).Move(11), T.x[s], T.y[s] + 20, ByLevel(8, 12), Rand() % 30, 1.2f);
    if (Every(age, 61, 1300, ByLevel(8, 5))) ReflectingStars(s, 20 + age * 3 % 50);
    if (Every(age, 61, 1300, 90)) Fan(NEEDLE, T.x[s], T.y[s] + 40, Aim(s), 12, -2, 2, 3.5f);
    if (Every(age, 1320, 2640, ByLevel(50, 35))) Droppers(s);
    if (Every(age, 1320, 2640, ByLevel(8, 6))) ReflectingStars(s, 30 + 20 * std::sin(Deg(3.0f * age)));
    if (Every(age, 1320, 2640, 200)) Ring(BigOrb(5).Move(11), T.x[s], T.y[s] + 20, ByLevel(6, 10), Rand() % 30, 1.2f);
}

// What the player sees: the bare fighter banks from side to side; rings of
// bullets burst out, stop, turn to the ship, lunge a little, stop again and
// then fly; aimed needles keep the ship moving.
void FighterAttack(int s) {
    const int age = T.age[s];
    if (age == 101) {
        T.heading[s] = 90;
        T.speed[s] = 1.5f;
    }
    if (age > 101) {
        if (T.x[s] < 250) T.heading[s] = 90;
        if (T.x[s] > 390) T.heading[s] = 270;
    }
    const int period = ByLevel(60, 45);
    if (age >= 120 && age % period == 0) {
        const int alpha = (age / period) % 2 ? 254 : 255;
        Ring(P(176, 176).Scale(1.2f).Move(14).Alpha(alpha), T.x[s], T.y[s] + 20, ByLevel(16, 24), Rand() % 20, 4);
    }
    if (age >= 120 && age % 20 == 10) Fan(NEEDLE, T.x[s], T.y[s] + 30, Aim(s), 15, 1 - PL(), PL() - 1, 4);
}

}  // namespace

static void MidBoss5aAttack(int s) {
    FadeIn(s, 5);
    DroneAttack(s);
    if (T.age[s] == 1500) BossLeave(s);
}

static void MidBoss5bAttack(int s) {
    FadeIn(s, 5);
    MineCraftAttack(s);
    if (T.age[s] == 1600) BossLeave(s);
}

static void Boss5Attack(int s) {
    DrawHull(s);
    EnemySpeedPulse(2.5, 120, 0, s);
    if (During(T.age[s], 151, 430)) BossWork[3] += 1;
    HullBossAttack(s);
}

// The hull stays on while the boss burns.
static void Boss5HullDying(int s) { DrawHull(s); }

static void Boss5OpenAttack(int s) {
    DrawHull(s);
    // Untouchable while it settles, on its first pass only.
    T.intangible[s] = T.age[s] < 61 && T.aux[s] == 0 ? 1 : 0;
    OpenHullAttack(s);
    if (T.age[s] == 2640) T.aux[s] = 1;
}

// Only a run that earned four clear rewards meets the bare fighter; any
// other ends the stage here.
static void Boss5OpenEnding(int s) {
    if (ClearBonusCount < 4) {
        EndWithSound(s);
        BossActive = 0;
        StageClearFlag = 1;
        FrameCounter = 99850;
        return;
    }
    KillEnemy(s);
    T.age[s] = 0;
    T.type[s] = MT_BOSS5_FORM3;
}

static void Boss5Form3Attack(int s) {
    // It mends from the 1 it was left with while it cannot be hit.
    if (T.age[s] <= 100) T.hp[s] = std::min(T.maxHp[s], T.hp[s] + 10);
    T.intangible[s] = T.age[s] < 101 ? 1 : 0;
    FighterAttack(s);
}

// This stage's boss forms, each naming the routines above that run it
// (see BossForm for what a row leaves out).
namespace {
using namespace boss_rows;
// clang-format off
const BossForm Forms[] = {
    {.type = MT_MIDBOSS5A, .endAge = -80, .end = End::Resume, .resume = R::ByBackdrop, .attack = MidBoss5aAttack},
    {.type = MT_MIDBOSS5B, .endAge = -80, .end = End::Resume, .resume = R::ByCycle, .attack = MidBoss5bAttack},
    {.type = MT_BOSS5, .loopAt = 2720, .loopTo = 499, .endAge = -100, .end = End::NextForm, .nextType = MT_BOSS5_OPEN, .attack = Boss5Attack, .dying = Boss5HullDying},
    {.type = MT_BOSS5_OPEN, .loopAt = 2640, .onTrigger = CONVERT, .hpAfter = 1, .maxHpAfter = 1000, .endAge = -20, .end = End::Custom, .attack = Boss5OpenAttack, .dying = Boss5HullDying, .ending = Boss5OpenEnding},
    {.type = MT_BOSS5_FORM3, .onTrigger = OWN | CONVERT, .endAge = -20, .end = End::StageClear, .clearFrame = 99850, .attack = Boss5Form3Attack},
};
// clang-format on
}  // namespace

constinit const std::span<const BossForm> Stage5BossForms = Forms;
