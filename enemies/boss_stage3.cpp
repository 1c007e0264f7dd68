// Stage 3's mid-boss (types 32, 33) and boss (types 35, 36, 38) with its
// satellites (37) and bombs (39).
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

namespace {

EnemyTableFields& T = EnemyTable;

// A pinwheel of n arms at base angle `base`: the bullets burst out, stop and
// then speed away (moveType 4).
void Pinwheel(const BulletPic& b, float x, float y, int n, float base) { Ring(b.Move(4), x, y, n, base, 0); }

// Sways about the centre line while it fights.
void Sway(int s, int from, float reach, float period) {
    const int age = T.age[s];
    if (age > from) T.x[s] += reach / period * std::cos((age - from) / period);
}

}  // namespace

// Type 32: a glowing cruiser rising from below that sways at the top and
// turns out pinwheels of orbs that burst, stall and race away.
static void MidBoss3Attack(int s) {
    const int age = T.age[s];
    if (age <= 120) {
        T.hScale[s] = T.vScale[s] = 0.3f + 0.7f * age / 120;
        T.alpha[s] = 155 + age * 100 / 120;
    }
    Sway(s, 120, 50, 90);
    const float x = T.x[s], y = T.y[s] + 10;
    if (Every(age, 130, 430, ByLevel(6, 4))) Pinwheel(P(32, 176), x, y, ByLevel(5, 6), 5.0f * age);
    if (Every(age, 480, 780, ByLevel(6, 4))) Pinwheel(P(96, 176), x, y, ByLevel(5, 6), -5.0f * age);
    if (Every(age, 480, 780, 40)) Fan(NEEDLE, x, y, Aim(s), 10, -2, 2, 3.5f);
    if (Every(age, 830, 1130, ByLevel(8, 5))) {
        Pinwheel(P(224, 240).Depth(0.3f), x - 40, y, 4, 4.0f * age);
        Pinwheel(P(224, 240).Depth(0.3f), x + 40, y, 4, -4.0f * age);
    }
    if (Every(age, 1180, 1400, 60)) {
        Ring(P(32, 176), x, y, 24, Aim(s), 2.5f);
        if (PL() == 2) Ring(P(32, 176), x, y, 24, Aim(s) + 7.5f, 3);
    }
    if (Every(age, 1180, 1400, ByLevel(8, 5))) Fire(NEEDLE, x, y, AimJitter(s), 4);
}

// Type 33: the cruiser bared: four beams reach out towards the ship for a
// while, under slow pinwheels and aimed rings.
static void MidBoss3LasersAttack(int s) {
    const int age = T.age[s];
    Sway(s, 0, 50, 90);
    const float x = T.x[s], y = T.y[s];
    if (age >= 120 && age % 240 == 0)
        for (float o : {48.0f, -48.0f, 80.0f, -80.0f}) {
            const int b = Laser(s, x + o, y + 16, AimFrom(x + o, y + 16) + 180, 0.6f, 1.4f, 0.8f, 1);
            if (b >= 0) BulletTable.delay[b] = 20;
        }
    if (age >= 120 && age % 240 == 130) CancelEnemyLasers(s);
    if (age >= 101 && Every(age, ByLevel(10, 6))) Pinwheel(P(96, 176), x, y + 10, 4, 4.0f * age);
    if (age >= 120 && age % 240 == 180) {
        Ring(P(32, 176), x, y + 10, 24, Aim(s), 2.5f);
        if (PL() == 2) Ring(P(32, 176), x, y + 10, 24, Aim(s) + 7.5f, 3);
    }
}

// Type 35: the flagship rides in on the last warship, takes off, points two
// beams at the ship under a turning star spiral, then fans of darts and rings.
static void Boss3Attack(int s) {
    const int age = T.age[s];
    const int ship = EnemySlotOf(T.variant[s]);
    const bool riding = age < 211 && T.free[ship] == 0 && T.type[ship] == 27 && T.age[ship] >= 0;
    if (age <= 210) T.hScale[s] = T.vScale[s] = 0.5f + 0.5f * age / 210;
    if (riding) {
        T.x[s] = T.x[ship];
        T.y[s] = T.y[ship] - 30;
    } else {
        Toward(T.x[s], 320 + (age > 250 ? 60 * std::sin((age - 250) / 100.0f) : 0), 2);
        Toward(T.y[s], 100, 2);
    }
    if (At(age, 210)) T.hp[s] = T.maxHp[s] = 3600;  // it takes off: its real armour
    const float x = T.x[s], y = T.y[s];
    if (At(age, 260) || At(age, 560))
        for (int alpha : {255, 254}) {
            const float gx = alpha == 254 ? x - 32 : x + 32;
            const int b = Laser(s, gx, y - 12, AimFrom(gx, y - 12) + 180, 0.5f, 1.4f, 0.8f, 1, alpha);
            if (b >= 0) BulletTable.delay[b] = 30;
        }
    if (At(age, 400) || At(age, 700)) CancelEnemyLasers(s);
    if (Every(age, 260, 600, ByLevel(8, 5))) Ring(P(224, 240).Depth(0.3f), x, y + 20, ByLevel(3, 4), 6.0f * age, 2.5f);
    if (Every(age, 620, 880, 30)) {
        const float h = AimFrom(x, y + 20);
        const BulletPic dart = P(240, 256).Scale(1.2f);
        Fan(dart, x, y + 20, h, 6, -4, 4, 3);
        if (PL() == 2) Fan(dart, x, y + 20, h + 3, 6, -4, 3, 3.6f);
    }
    if (Every(age, 620, 880, 60)) Ring(P(96, 176), x, y + 20, 20, Rand() % 18, 2);
}

// Type 36: the flagship sends out satellites that hunt the ship with needles,
// and fires darts that ricochet off the walls, then aimed needles and rings.
static void Boss3Form2Attack(int s) {
    const int age = T.age[s];
    Toward(T.x[s], 320 + 80 * std::sin((age - 45) / 150.0f), 1.5f);
    Toward(T.y[s], 100, 1.5f);
    const float x = T.x[s], y = T.y[s];
    if (At(age, 60) || At(age, 460)) {
        for (float h : {135.0f, 225.0f}) SpawnEnemy(6, 406, 128, 29, 47, 320, y + 20, 1, 1, h, 0.7f, 1.5f, 37, 30, 255);
        if (PL() == 2) SpawnEnemy(6, 406, 128, 29, 47, 320, y + 20, 1, 1, 180, 0.7f, 1.5f, 37, 30, 255);
    }
    if (Every(age, 100, 400, ByLevel(40, 28)))
        for (float h : {100.0f, 115.0f, 130.0f, 230.0f, 245.0f, 260.0f})
            Fire(P(240, 256).Scale(1.5f).Move(5), x, y + 20, h, 3);
    if (Every(age, 480, 800, ByLevel(8, 5))) Fire(NEEDLE, x, y + 24, AimJitterFrom(x, y + 24), 3.5f);
    if (Every(age, 480, 800, 60)) Ring(P(96, 176), x, y + 24, 18, Rand() % 20, 2);
}

// Type 38: the crippled flagship sweeps a stream of bombs over the field and
// fires aimed star fans.
static void Boss3Form3Attack(int s) {
    const int age = T.age[s];
    Toward(T.x[s], 320, 1);
    Toward(T.y[s], 90, 1);
    const float x = T.x[s], y = T.y[s];
    if (Every(age, 60, 600, 20)) {
        const float h = 180 + 50 * std::sin(age / 40.0f);
        SpawnEnemy(35, 116, 0, 51, 52, 320, y + 30, 1, 1, h, 0.7f, 2, 39, ByLevel(20.0f, 50000.0f), 255);
    }
    if (Every(age, 90))
        Fan(P(224, 240).Scale(1.2f).Depth(0.3f), x, y + 20, Aim(s), 10, -ByLevel(2, 3), ByLevel(2, 3), 2.5f);
    if (PL() == 2 && Every(age, 45)) Ring(P(32, 176), x, y + 20, 16, Rand() % 22, 2);
}

// Type 37: a satellite of boss 36: flies out, stops, turns to the ship
// shooting needles for 160 frames, then flies off where it last aimed.
int Satellite37(int s) {
    Entry(s);
    const int age = T.age[s];
    if (At(age, 80)) T.speed[s] = 0;
    if (During(age, 80, 239)) {
        T.heading[s] = Aim(s);
        if (Every(age, 5)) Fire(NEEDLE, T.x[s], T.y[s], T.heading[s], 3);
    }
    if (At(age, 240)) {
        T.speed[s] = 2;
        T.age[s] = age % 360 + 240;
    }
    if (T.hp[s] <= 0 || BossDown()) KillAndFree(s);
    return Mode(s);
}

// Type 39: a bomb of boss 38 flying on its heading and scattering darts; on
// PL 2 it cannot be destroyed.
int Bomb39(int s) {
    const int age = T.age[s];
    T.intangible[s] = (PL() == 2 || age < 41) ? 1 : 0;
    if (age >= 20 && Every(age, ByLevel(60, 40))) Ring(P(240, 256), T.x[s], T.y[s], ByLevel(3, 6), Aim(s), 2);
    // An untouchable bomb (PL 2) is never taken off by the enemy step: it
    // leaves here. A touchable one keeps the step's wider margin, so its
    // later volleys still come.
    const bool gone = T.x[s] < 150 || T.x[s] > 490 || T.y[s] > 520 || T.y[s] < -80;
    if (T.hp[s] <= 0 || BossDown())
        KillAndFree(s);
    else if (PL() == 2 && gone)
        FreeEnemy(s);
    return Mode(s);
}

// This stage's boss forms, each naming the routines above that run it
// (see BossForm for what a row leaves out).
namespace {
using namespace boss_rows;
// clang-format off
const BossForm Forms[] = {
    {.type = MT_MIDBOSS3, .entry = E::Slide, .entryAmount = 7, .entryEnd = 120, .loopAt = 1450, .loopTo = 100, .leave = L::RiseAway, .onTrigger = CANCEL, .endAge = -100, .end = End::NextForm, .nextType = MT_MIDBOSS3_LASERS, .attack = MidBoss3Attack},
    {.type = MT_MIDBOSS3_LASERS, .leave = L::RiseAway, .onTrigger = CANCEL, .endAge = -20, .end = End::MidBoss, .attack = MidBoss3LasersAttack},
    {.type = MT_BOSS3, .loopAt = 900, .loopTo = 250, .hpAtMost = 2400, .onTrigger = CANCEL, .hpAfter = 2400, .endAge = -140, .end = End::NextForm, .nextType = MT_BOSS3_FORM2, .attack = Boss3Attack},
    {.type = MT_BOSS3_FORM2, .loopAt = 845, .loopTo = 45, .hpAtMost = 1000, .onTrigger = CANCEL, .hpAfter = 1000, .endAge = -140, .end = End::NextForm, .nextType = MT_BOSS3_FORM3, .attack = Boss3Form2Attack},
    {.type = MT_BOSS3_FORM3, .loopAt = 645, .loopTo = 45, .onTrigger = CANCEL, .endAge = -20, .end = End::StageClear, .clearFrame = 99900, .attack = Boss3Form3Attack},
};
// clang-format on
}  // namespace

constinit const std::span<const BossForm> Stage3BossForms = Forms;
