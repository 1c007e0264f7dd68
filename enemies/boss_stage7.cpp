// Stage 7: the true boss in three forms (89, 90, 92) and the laser
// satellites (91) of its second form.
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
#include "playfield/items.h"

namespace {

EnemyTableFields& T = EnemyTable;

float Deg(float d) { return d / 57.3f; }

// It arrives as its spawn picture; once its entry is over it is drawn as two
// mirrored halves of its own figure.
void Wings(int s) {
    if (T.srcY[s] != 388 && T.age[s] >= 100) SetPicture(s, 0, 388, 62, 124, 54, 22);
    if (T.srcY[s] == 388) DrawMirrorHalf(s);
}

void ReflectingStars(int s, float spread, int picture) {
    // Alpha 254: on this stage every bounce star seeds aimed darts.
    const BulletPic star = P(picture, 240).Scale(1.2f).Depth(0.3f).Move(10).Alpha(254);
    Fire(star, T.x[s] - 30, T.y[s] + 20, 180 + spread, 2.5f);
    Fire(star, T.x[s] + 30, T.y[s] + 20, 180 - spread, 2.5f);
}

// What the player sees: ring mines shoot out and stop near the bottom,
// bloom into star rings, then lunge at the ship trailing stars, while
// stars bounce off the walls and seed slow aimed darts.
void FirstFormAttack(int s) {
    const int age = T.age[s];
    if (age >= 101) T.x[s] = 320 + 70 * std::sin(Deg(0.9f * (age - 101)));
    if (age >= 200 && (age - 200) % 150 == 0) {
        const BulletPic mine = BigRing(4).Move(17);
        if (PL() == 1) {
            Fire(mine, T.x[s], T.y[s] + 20, 155, 0);
            Fire(mine, T.x[s], T.y[s] + 20, 205, 0);
        } else {
            for (const float h : {150.0f, 180.0f, 210.0f}) Fire(mine, T.x[s], T.y[s] + 20, h, 0);
        }
    }
    if (age >= 130 && age % ByLevel(10, 6) == 0) ReflectingStars(s, 30 + 25 * std::sin(Deg(1.5f * age)), 160);
    if (age >= 130 && age % 60 == 30) {
        Fire(NEEDLE, T.x[s] - 20, T.y[s] + 30, AimFrom(T.x[s] - 20, T.y[s] + 30), 3.5f);
        Fire(NEEDLE, T.x[s] + 20, T.y[s] + 30, AimFrom(T.x[s] + 20, T.y[s] + 30), 3.5f);
    }
}

void LaunchSatellites(int s) {
    static constexpr float Level1[] = {125, 235};
    static constexpr float Level2[] = {110, 180, 250};
    const float* h = PL() == 1 ? Level1 : Level2;
    const int n = PL() == 1 ? 2 : 3;
    for (int i = 0; i < n; ++i) SpawnEnemy(6, 548, 138, 32, 34, T.x[s], T.y[s], 1, 1, h[i], 0.75, 1, 91, 50000, 255);
}

// What the player sees: satellites drift out spinning long beams and
// spraying stars, twice a round; then two beams swing from the boss's
// flanks while aimed star fans come from its middle.
void SecondFormAttack(int s) {
    const int age = T.age[s];
    T.x[s] += (320 - T.x[s]) * 0.02f;
    if (At(age, 150) || At(age, 500)) LaunchSatellites(s);
    if (Every(age, 150, 800, 12)) ReflectingStars(s, 40, 192);
    if (At(age, 820)) {
        Laser(s, T.x[s] + 40, T.y[s] - 16, 0, 0.6f, 1.4f, 0.8f, 1, 254);
        Laser(s, T.x[s] - 40, T.y[s] - 16, 0, 0.6f, 1.4f, 0.8f, 1, 255);
    }
    if (Every(age, 840, 1300, 40))
        Fan(P(224, 240).Scale(1.2f).Depth(0.3f), T.x[s], T.y[s] + 30, Aim(s), 10, -PL(), PL(), 2.8f);
    if (At(age, 1300)) CancelEnemyLasers(s);
}

void OrbitRing(int s, int moveType, int n, float speed) {
    const BulletPic bubble = P(moveType == 18 ? 64 : 160, 288).Move(moveType);
    const float base = Rand() % 30;
    for (int k = 0; k < n; ++k) {
        const int b = Fire(bubble, T.x[s], T.y[s], base + 360.0f * k / n, speed);
        // The orbit radius is the distance flown before the turn at age 180.
        if (b >= 0) BulletTable.laserLength[b] = 179 * speed;
    }
}

// What the player sees: rings of bubbles fly out and lock into slow orbits
// round the boss, one ring turning each way, while curving streams spiral
// from both wings and aimed rings cut through.
void ThirdFormAttack(int s) {
    const int age = T.age[s];
    T.x[s] += (320 - T.x[s]) * 0.02f;
    if (age >= 110 && (age - 110) % 800 == 0) OrbitRing(s, 18, ByLevel(12, 18), 1);
    if (age >= 400 && (age - 400) % 800 == 0) OrbitRing(s, 19, ByLevel(10, 14), 0.7f);
    if (age >= 101 && age % ByLevel(4, 3) == 0) {
        const float sweep = 40 * std::sin(Deg(2.0f * age));
        Fire(P(176, 176).Move(20), T.x[s] - 40, T.y[s] + 10, 180 + sweep, 2);
        Fire(P(176, 176).Move(20).Alpha(254), T.x[s] + 40, T.y[s] + 10, 180 - sweep, 2);
    }
    if (age >= 101 && age % 120 == 60) Ring(P(96, 176), T.x[s], T.y[s] + 20, 16, Aim(s), 2.2f);
}

}  // namespace

static void TrueBossAttack(int s) {
    Wings(s);
    FirstFormAttack(s);
}

static void TrueBossForm2Attack(int s) {
    Wings(s);
    SecondFormAttack(s);
}

static void TrueBossForm3Attack(int s) {
    Wings(s);
    ThirdFormAttack(s);
}

// While it falls, bullets from anything turn into items every 8 frames.
static void TrueBossForm3Dying(int s) {
    Wings(s);
    if (T.age[s] % 8 == 0) ConvertBulletsToItems();
}

int TrueBossSatellite(int s) {
    Entry(s);
    if (!BossAlive()) {
        KillAndFree(s);
        return 3;
    }
    const int age = T.age[s];
    if (age == 1) {
        const int b = Laser(s, T.x[s], T.y[s], 0, 0.4f, 1.4f, 0.8f, 2);
        if (b >= 0) BulletTable.age[b] = 2 * static_cast<int>(T.heading[s] + 180);
    }
    if (age < 200 && age % 5 == 0) Fire(P(224, 240), T.x[s], T.y[s], age * 7.0f, 1.5f);
    if (age < 200 && age % 30 == 0) Ring(P(224, 240), T.x[s], T.y[s], 8, age, 1.5f);
    if (age == 200 || T.type[BossAt()] == 92) CancelEnemyLasers(s);
    if (age > 200) T.speed[s] += 0.05f;
    return 3;
}

// This stage's boss forms, each naming the routines above that run it
// (see BossForm for what a row leaves out).
namespace {
using namespace boss_rows;
// clang-format off
const BossForm Forms[] = {
    {.type = MT_TRUEBOSS, .entry = E::TrueBoss, .hpAtMost = 3300, .onTrigger = OWN | CONVERT, .deathAge = 0, .nextType = MT_TRUEBOSS_FORM2, .attack = TrueBossAttack},
    {.type = MT_TRUEBOSS_FORM2, .entry = E::TrueBoss, .loopAt = 1500, .loopTo = 100, .hpAtMost = 1500, .onTrigger = OWN | CONVERT, .deathAge = 0, .nextType = MT_TRUEBOSS_FORM3, .attack = TrueBossForm2Attack},
    {.type = MT_TRUEBOSS_FORM3, .entry = E::TrueBoss, .onTrigger = OWN | CONVERT, .deathAge = -300, .endAge = -50, .end = End::StageClear, .clearFrame = 99850, .attack = TrueBossForm3Attack, .dying = TrueBossForm3Dying},
};
// clang-format on
}  // namespace

constinit const std::span<const BossForm> Stage7BossForms = Forms;
