// Stage 2's ground mid-boss (types 19, 20) and two-armed boss (types 24, 25)
// with its laser fliers (26).
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "core/clock.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/boss.h"
#include "enemies/boss_rows.h"
#include "enemies/enemy.h"
#include "enemies/kit.h"
#include "engine/platform.h"
#include "gfx/sprite.h"

namespace {

EnemyTableFields& T = EnemyTable;

// ---- the ground mid-boss

// It holds its place near the top of the field against the scroll, swaying.
void HoldOnGround(int s) {
    if (FrameCounter >= 4200) return;  // leaving
    float pull = (T.y[s] - 130) * 0.05f;
    if (pull > 2.5f) pull = 2.5f;
    if (pull < -2.5f) pull = -2.5f;
    T.groundY[s] += pull;
    T.groundX[s] = 112 + 24 * std::sin(T.age[s] / 120.0f);
}

// Aimed needle fans from both side turrets, and every 104 frames a wide fan
// of stars from the main gun in two rows.
void GroundFans(int s, int age) {
    const float x = T.x[s], y = T.y[s];
    if (Every(age, 120, 100000, ByLevel(40, 24)) && age % 208 < 120) {
        for (float o : {80.0f, -80.0f}) {
            const float h = AimFrom(x + o, y + 20);
            Fan(NEEDLE, x + o, y + 20, h, 12, -ByLevel(2, 3), ByLevel(2, 3), 3);
        }
    }
    if (age >= 120 && age % 104 == 60) {
        const BulletPic star = P(240, 240).Scale(1.5f).Depth(0.3f);
        Fan(star, x, y + 64, 180, 9, -10, 10, 2.5f);
        Fan(star, x, y + 64, 184.5f, 9, -10, 9, 2.2f);
        if (PL() == 2) Fan(star, x, y + 64, 180, 9, -10, 10, 1.9f);
    }
}

// ---- the two-armed boss

// Upper arms spread by BossWork[3], lower arms drop by BossWork[2].
void DrawArms(int s) {
    hgeSprite* sp = T.sprite[s];
    const float x = T.x[s], y = T.y[s];
    sp->SetTextureRect(204, 0, 92, 82);
    sp->SetHotSpot(46, 41);
    sp->RenderEx(x + 20 + BossWork[3], y + 14, 0, 1, 1);
    sp->RenderEx(x - 20 - BossWork[3], y + 14, 0, -1, 1);
    sp->SetTextureRect(220, 100, 67, 125);
    sp->SetHotSpot(33.5f, 62.5f);
    sp->RenderEx(x + 49, y + 58 + BossWork[2], 0, 1, 1);
    sp->RenderEx(x - 52, y + 58 + BossWork[2], 0, -1, 1);
    sp->SetHotSpot(T.srcW[s] / 2, T.srcH[s] / 2);
}

// A laser flier: across the top from x 440 heading right, or from x 200
// heading left, its beam trailing behind it across the field.
void LaunchFlier(float x, float heading) {
    SpawnEnemy(6, 406, 128, 29, 47, x, -20, 1, 1, heading, 0.7f, 0.3f, 26, 30, 255);
}

}  // namespace

// Type 19: a tank fortress on the ground that keeps near the top; aimed needle
// fans from its two turrets and wide star fans from its main gun.
static void MidBoss2Attack(int s) {
    HoldOnGround(s);
    GroundFans(s, T.age[s]);
}

// Type 20: the fortress with its armour gone: the same fans, plus spinning
// needle pairs, rings of 18 orbs and three fixed lasers raking the field below.
static void MidBoss2BareAttack(int s) {
    HoldOnGround(s);
    const int age = T.age[s];
    const float x = T.x[s], y = T.y[s];
    GroundFans(s, age + 120);
    if (At(age, 90))
        for (float h : {-30.0f, 0.0f, 30.0f}) Laser(s, x, y + 64, h, 0.4f, 1.4f, 0.8f, 1);
    if (age >= 91 && Every(age, ByLevel(6, 4))) {
        const float h = 4.0f * age;
        Fire(NEEDLE, x, y + 32, h, 2.5f);
        Fire(NEEDLE, x, y + 32, h + 180, 2.5f);
    }
    if (age >= 91 && Every(age, 60)) {
        const float base = Rand() % 20;
        Ring(P(96, 176), x, y + 32, 18, base, 2);
        if (PL() == 2) Ring(P(96, 176), x, y + 32, 18, base + 10, 1.5f);
    }
}

// Type 24: the two-armed boss sways; aimed fans from its shoulders with
// needles from its claws, then rings from spread claws, then laser fliers
// sweep down the field under slow aimed fans.
static void Boss2Attack(int s) {
    const int age = T.age[s];
    if (age >= 121) {
        T.x[s] += (std::abs(age % 120 - 60) - 30) / 15.0f;
        T.y[s] += (std::abs(age % 80 - 40) - 20) / 30.0f;
    }
    const float x = T.x[s], y = T.y[s];
    const bool spread = During(age, 620, 1040);
    Toward(BossWork[3], spread ? 30.0f : 0.0f, 1);
    Toward(BossWork[2], spread ? 24.0f : 0.0f, 1);
    DrawArms(s);
    if (Every(age, 150, 600, 60))
        for (float o : {66.0f, -66.0f}) {
            const float h = AimFrom(x + o, y + 14);
            Fan(P(32, 176), x + o, y + 14, h, 8, -3, 3, 2.5f);
            Fan(P(32, 176), x + o, y + 14, h, 8, -3, 3, 3);
            if (PL() == 2) Fan(P(32, 176), x + o, y + 14, h, 8, -3, 3, 3.5f);
        }
    if (Every(age, 180, 600, ByLevel(10, 6))) {
        Fire(NEEDLE, x + 49, y + 110 + BossWork[2], AimJitterFrom(x + 49, y + 110), 3.5f);
        Fire(NEEDLE, x - 52, y + 110 + BossWork[2], AimJitterFrom(x - 52, y + 110), 3.5f);
    }
    if (Every(age, 660, 1040, ByLevel(30, 20))) {
        const int n = ByLevel(18, 28);
        const float base = (age % 60 == 0) ? 0.0f : 180.0f / n;
        Ring(P(96, 176), x + 49, y + 110 + BossWork[2], n, base, 2);
        Ring(P(96, 176), x - 52, y + 110 + BossWork[2], n, base + 90.0f / n, 2);
    }
    if (Every(age, 1100, 1500, 50)) LaunchFlier(440, 90);
    if (During(age, 1100, 1500) && age % 50 == 25) LaunchFlier(200, 270);
    if (Every(age, 1100, 1500, 40)) Fan(P(32, 176), x, y + 30, Aim(s), 10, -2, 2, ByLevel(2.0f, 2.6f));
    if (Every(age, 1560, 1640, 40)) {
        Ring(P(224, 240).Scale(1.2f).Depth(0.3f), x, y + 30, ByLevel(30, 45), Aim(s), 2.2f);
    }
}

// Type 25: the armless core: two counter-rotating spirals from its sides,
// aimed needle streams and aimed rings of 36 until it gives up at age 2001.
static void Boss2CoreAttack(int s) {
    const int age = T.age[s];
    Toward(T.x[s], 320, 0.5f);
    Toward(T.y[s], 110, 0.5f);
    const float x = T.x[s], y = T.y[s];
    if (age < 101) return;
    if (Every(age, ByLevel(5, 3))) {
        const BulletPic star = P(224, 240).Depth(0.3f);
        const float a = 7.0f * age;
        Fire(star, x + 40, y + 20, a, 2.2f);
        Fire(star, x - 40, y + 20, -a, 2.2f);
        if (PL() == 2) {
            Fire(star, x + 40, y + 20, a + 180, 2.2f);
            Fire(star, x - 40, y + 20, 180 - a, 2.2f);
        }
    }
    if (age % 200 >= 100 && age % 200 <= 160 && Every(age, 5)) {
        const float h = AimJitterFrom(x, y + 30);
        Fire(NEEDLE, x, y + 30, h, 4);
        if (PL() == 2) {
            Fire(NEEDLE, x, y + 30, h - 20, 4);
            Fire(NEEDLE, x, y + 30, h + 20, 4);
        }
    }
    if (Every(age, 90)) Ring(P(96, 176), x, y + 20, 36, AimFrom(x, y + 20), 1.8f);
}

// Type 26: a laser flier of the stage-2 and stage-4 bosses, dragging its beam.
int LaserFlier26(int s) {
    Entry(s);
    T.y[s] += 2.5f;
    if (At(T.age[s], 1)) Laser(s, T.x[s], T.y[s], T.heading[s], 0.4f, 1.4f, 0.8f, 1);
    if (Every(T.age[s], 5)) Glow(s, T.x[s], T.y[s], 1.5f, 245, 255, 45, 81);
    if (T.hp[s] <= 0 || BossDown()) {
        KillAndFree(s);
        return Mode(s);
    }
    return Mode(s);
}

// This stage's boss forms, each naming the routines above that run it
// (see BossForm for what a row leaves out).
namespace {
using namespace boss_rows;
constexpr uint32_t TEAL_HALO = 0xFF065279;
// clang-format off
const BossForm Forms[] = {
    {.type = MT_MIDBOSS2, .leave = L::SinkOnGround, .hpAtMost = 500, .onTrigger = BURST, .nextType = MT_MIDBOSS2_BARE, .attack = MidBoss2Attack},
    {.type = MT_MIDBOSS2_BARE, .leave = L::SinkOnGround, .endAge = -20, .end = End::MidBoss, .attack = MidBoss2BareAttack},
    {.type = MT_BOSS2, .entry = E::Rainbow, .entryAmount = 5.4f, .entryEnd = 120, .halo = TEAL_HALO, .loopAt = 1680, .loopTo = 120, .hpAtMost = 1200, .frameLimit = 10000, .onTrigger = CANCEL, .hpAfter = 1200, .endAge = -100, .end = End::NextForm, .nextType = MT_BOSS2_CORE, .attack = Boss2Attack},
    {.type = MT_BOSS2_CORE, .ageLimit = 2001, .onTrigger = OWN, .endAge = -20, .end = End::StageClear, .clearFrame = 99900, .attack = Boss2CoreAttack},
};
// clang-format on
}  // namespace

constinit const std::span<const BossForm> Stage2BossForms = Forms;
