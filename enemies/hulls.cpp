// The large hulls of stages 3 and 4 and the turrets they carry. The turrets
// are spawned by the stage with the hull's slot in their variant; they move
// with it by copying its heading and speed, and can only be hit on the field.
#include <initializer_list>

#include "core/clock.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/kit.h"
#include "enemies/large_death.h"
#include "engine/platform.h"

namespace {

EnemyTableFields& T = EnemyTable;

constexpr int HULL = 27;

constexpr LargeDeath HullDeath = {.style = {.endAge = -130}};
constexpr LargeDeath FlagshipDeath = {.style = {.endAge = -20}};

// The stage-3 flagship, on its path between frames 6800 and 10500.
bool IsFlagship() { return StageNumber == 3 && During(FrameCounter, 6800, 10500); }

struct PathStep {
    int age;
    float heading, speed;
};
constexpr PathStep FlagshipPath[] = {
    {1, 0, 400},  // a jump
    {2, 110, 2}, {100, 180, 0.8f}, {1200, 90, 0.8f}, {1500, 0, 0.8f}, {2400, 270, 0.8f}, {2530, 180, 1.5f},
};
constexpr int FLAGSHIP_STOPS = 3100;          // then wears itself down
constexpr float FLAGSHIP_PICTURE_END = 1668;  // source y below which it draws nothing

bool OutOfRange(int s) {
    const float x = T.x[s], y = T.y[s];
    return x < -640 || x > 1280 || y < -480 || y > 960 || x >= 1000;
}

void HullMoves(int s) {
    const int a = T.age[s];
    switch (T.alpha[s]) {
        case 254:
        case 253:
            EnemySpeedPulse(6.4f, 120, 0, s);
            if (a >= 121) {
                T.heading[s] = 180;
                T.speed[s] = 1;
            }
            break;
        case 252:
            if (At(a, 130)) T.speed[s] = 0;
            if (At(a, 135)) {
                T.heading[s] = 90;
                T.speed[s] = 1;
            }
            break;
        default: break;
    }
}

void FlagshipMoves(int s) {
    const int a = T.age[s];
    for (const PathStep& p : FlagshipPath)
        if (At(a, p.age)) {
            T.heading[s] = p.heading;
            T.speed[s] = p.speed;
        }
    if (At(a, FLAGSHIP_STOPS)) T.speed[s] = 0;
    if (a >= FLAGSHIP_STOPS) T.hp[s] -= T.maxHp[s] / 100;
    if (T.srcY[s] + T.srcH[s] > FLAGSHIP_PICTURE_END) T.srcH[s] = FLAGSHIP_PICTURE_END - T.srcY[s];
}

// With all its turrets gone a hull can be brought down.
void CapsHpWhenBare(int s) {
    if (T.variant[s] != 0) return;
    float cap = 50;
    if (T.speed[s] > 2) cap = 10;
    if (StageNumber == 3 && PL() == 2) cap = 5000;
    if (T.maxHp[s] > cap) T.maxHp[s] = cap;
    if (T.hp[s] > T.maxHp[s]) T.hp[s] = T.maxHp[s];
}

// ---- turrets

// Same heading and speed as the hull; tangible only from age 41 while on the
// field (top is the field's upper edge for this turret).
void RidesHull(int s, float top) {
    const float x = T.x[s], y = T.y[s];
    T.intangible[s] = T.age[s] >= 41 && top < y && y < 490 && 170 < x && x < 470 ? 0 : 1;
    const int p = ParentOf(s);
    T.heading[s] = T.heading[p];
    T.speed[s] = T.speed[p];
}

}  // namespace

int Hull(int s) {
    const bool flagship = IsFlagship();
    if (LargeDeathFrame(s, flagship ? FlagshipDeath : HullDeath)) return Mode(s);
    if (OutOfRange(s)) {
        FreeEnemy(s);
        return Mode(s);
    }
    Entry(s);
    HullMoves(s);
    if (flagship) FlagshipMoves(s);
    CapsHpWhenBare(s);
    if (StageNumber == 3 && FrameCounter >= 10800) T.hp[s] = 0;
    if (T.hp[s] <= 0) BeginLargeDeath(s, flagship ? FlagshipDeath : HullDeath);
    return Mode(s);
}

int HullCannon(int s) {
    RidesHull(s, -10);
    const int a = T.age[s];
    if (a >= 80 && T.y[s] <= 280 && Every(a, ByLevel(10, 7)))
        for (double h : {1.0 * a, -1.5 * a, 2.0 * a, -2.5 * a, 3.0 * a})
            Fire(P(240, 240).Scale(1.5f).Depth(0.3f), T.x[s], T.y[s] - 8, h, 2);
    ChildDies(s, HULL);
    return Mode(s);
}

// Keeps its aim in groundX, refreshed every 60 frames.
int HullPod(int s) {
    RidesHull(s, -10);
    const int a = T.age[s];
    if (Every(a, 60)) T.groundX[s] = Aim(s);
    if (Every(a, 10) && a % 60 <= 20 * PL() + 10 && T.y[s] <= 280)
        Fan(P(240, 256).Scale(1.5f).Depth(0.3f), T.x[s], T.y[s], T.groundX[s], 2, -1, 1, 3.5);
    ChildDies(s, HULL);
    return Mode(s);
}

int HullLaserTurret(int s) {
    RidesHull(s, -24);
    const int a = T.age[s];
    const float x = T.x[s], y = T.y[s];
    if (At(a, 50))
        // A rotating cross: four beams a quarter-turn of the owner rule apart.
        for (int preset : {0, 180, 360, 540}) {
            const int b = Laser(s, x, y - 32, 0, 0.4f, 1.4f, 0.8f, 2, 254);
            if (b >= 0) BulletTable.age[b] = preset;
        }
    if (y <= 200) {
        if (Every(a, 5)) {
            Ring(P(224, 240).Scale(1.5f).Depth(0.3f), x, y, 2, 1.5 * a, 3.5);
            Ring(P(224, 240).Depth(0.3f), x, y, 2, -1.5 * a, 3.5);
        }
        if (PL() == 2 && Every(a, 15)) Ring(P(240, 240).Scale(1.5f).Depth(0.3f), x, y, 15, Rand() % 24, 3.5);
    }
    const bool onField = -24 < y && y < 490 && 170 < x && x < 470;
    if (onField && Every(a, 5)) Muzzle(x, y - 32);
    if (T.hp[s] <= 0) SecretKills += 1;
    ChildDies(s, HULL);
    return Mode(s);
}

int HullEscort(int s) {
    RidesHull(s, -10);
    T.x[s] += 0.5;
    T.groundY[s] = 1;  // a ground enemy from now on
    const int a = T.age[s];
    if (T.intangible[s] == 0 && Every(a, 60)) {
        const float h = AimJitter(s);
        for (int j = 0; j < 3 * PL(); ++j) Fan(P(32, 176), T.x[s], T.y[s], h, 20, -1, 1, 3 + 0.2 * j);
    }
    if (T.x[s] >= 490) {
        const int p = ParentOf(s);
        if (T.free[p] == 1 || !ParentGone(s, HULL)) T.variant[p] -= 1;  // never a newcomer's
        FreeEnemy(s);
        return Mode(s);
    }
    ChildDies(s, HULL);
    return Mode(s);
}
