// Ground enemies: vehicles that ride the backdrop on their routes and leave a
// hull to be destroyed again, ground turrets, and the large ground batteries.
#include <cstddef>
#include <initializer_list>

#include "core/clock.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/kit.h"
#include "enemies/large_death.h"
#include "engine/platform.h"

namespace {

EnemyTableFields& T = EnemyTable;

// ---- vehicles and their hulls

// Aim give or take two degrees, in fifths of a degree.
float RoughAim(int s) { return Aim(s) + (Rand() % 20) / 5.0 - 2; }

// Shot once: the turret is gone (mode 4 stops drawing it at alpha 254) and
// the hull drives on as the wreck type with 5 hp.
void DiesIntoHull(int s, int hullType) {
    if (T.hp[s] > 0) return;
    KillEnemy(s);
    T.hp[s] = 5;
    T.alpha[s] = 254;
    T.type[s] = hullType;
}

void DiesWhenShot(int s) {
    if (T.hp[s] <= 0) KillAndFree(s);
}

// Every frame of a vehicle or hull starts on its route.
void Drives(int s) {
    RouteTurn(s);
    Entry(s);
}

// A short aimed burst, faster shots behind; twice as often and longer on PL 2.
void TankGun(int s) {
    const int a = T.age[s];
    if (a % ByLevel(120, 60) != 30 || T.y[s] > 300) return;
    const float h = RoughAim(s);
    for (int k = 0; k < ByLevel(2, 5); ++k) Fire(P(32, 176).Depth(0.3f), T.x[s], T.y[s], h, 2 * PL() + 0.5 + 0.3 * k);
}

// The walkers take their aim at 30 into each 80-frame cycle and keep it in aux.
void TakesAimInAux(int s) {
    if (T.age[s] % 80 == 30) T.aux[s] = RoughAim(s);
}

}  // namespace

int GroundTank(int s) {
    Drives(s);
    TankGun(s);
    DiesIntoHull(s, 13);
    return Mode(s);
}

int TankHull(int s) {
    Drives(s);
    const int a = T.age[s];
    if (a % 100 == 40 && T.y[s] <= 300) {
        const float base = Rand() % 90;
        Ring(P(96, 176).Scale(0.8f).Depth(0.3f), T.x[s], T.y[s], 4, base, 1.5);
        if (PL() == 2) Ring(P(96, 176).Scale(0.8f).Depth(0.3f), T.x[s], T.y[s], 4, base + 45, 1.2);
    }
    DiesWhenShot(s);
    return Mode(s);
}

int Walker(int s) {
    Drives(s);
    TakesAimInAux(s);
    const int a = T.age[s];
    if (a % 80 >= 80 - 30 * PL() && Every(a, 8) && T.y[s] <= 240)
        Fire(P(32, 176).Scale(0.8f).Depth(0.3f), T.x[s], T.y[s], T.aux[s], 2);
    DiesIntoHull(s, 54);
    return Mode(s);
}

int WalkerHull(int s) {
    Drives(s);
    DiesWhenShot(s);
    return Mode(s);
}

int LateWalker(int s) {
    Drives(s);
    TakesAimInAux(s);
    const int a = T.age[s];
    if (a % 80 >= 30 && T.y[s] <= 300 && Every(a, ByLevel(8, 6)))
        Fire(P(32, 176).Scale(0.8f).Depth(0.3f), T.x[s], T.y[s], T.aux[s], ByLevel(2, 4));
    const int route = static_cast<int>(T.variant[s]);
    if (a >= 600 && route != 11 && route != 14) {
        FreeEnemy(s);
        return Mode(s);
    }
    DiesIntoHull(s, 54);
    return Mode(s);
}

// ---- ground turrets

int SpinnerTurret(int s) {
    RouteTurn(s);
    Entry(s);
    const int a = T.age[s];
    if (a >= 80 && T.y[s] <= 260 && Every(a, ByLevel(10, 7)))
        for (double h : {1.0 * a, -2.0 * a, 3.0 * a, -3.0 * a})
            Fire(P(240, 240).Scale(1.5f).Depth(0.3f), T.x[s], T.y[s] - 8, h, 2);
    DiesWhenShot(s);
    return Mode(s);
}

int GroundLaserGun(int s) {
    T.intangible[s] = T.y[s] <= 100 ? 1 : 0;
    const int a = T.age[s];
    if (At(a, 1)) Laser(s, T.x[s], T.y[s], T.heading[s] + 180, 0.6f, 1.4f, 0.8f, 2);
    if (Every(a, 5)) Muzzle(T.x[s], T.y[s]);
    DiesWhenShot(s);
    return Mode(s);
}

// Keeps its aim in variant, refreshed every 60 frames.
int Sentinel(int s) {
    Entry(s);
    const int a = T.age[s];
    if (Every(a, 60)) T.variant[s] = Aim(s);
    const int w = ByLevel(30, 60);
    if (Every(a, 10) && a % 60 <= w && a >= 60 && T.y[s] <= w + 250)
        Fan(P(240, 256).Scale(1.5f).Depth(0.3f), T.x[s], T.y[s], T.variant[s], 2, -1, 1, 3.5);
    DiesWhenShot(s);
    return Mode(s);
}

// ---- large batteries

namespace {

constexpr LargeDeath CrawlerDeath = {.style = {.endAge = -80}, .heavyMaxHp = true};
constexpr LargeDeath HoverDeath = {.style = {.endAge = -80}};
constexpr LargeDeath FortressDeath = {.style = {.endAge = -80}, .heavyMaxHp = true};

// Settings of heading and speed at given ages; a negative heading keeps it.
struct MoveAt {
    int age;
    float heading, speed;
};
template <std::size_t N>
void MovesAt(int s, const MoveAt (&moves)[N]) {
    for (const MoveAt& m : moves) {
        if (!At(T.age[s], m.age)) continue;
        if (m.heading >= 0) T.heading[s] = m.heading;
        T.speed[s] = m.speed;
    }
}
constexpr float KEEP = -1;

// Five fans aimed at centre: seven 2 degrees apart, then six between them.
void AimedFans(float x, float y, float centre) {
    for (int i = 0; i < 5; ++i) {
        const BulletPic star = P(240, 240).Scale(1.2f);
        if (i % 2 == 0)
            Fan(star, x, y, centre, 2, -3, 3, 2.5 + 0.2 * i);
        else
            Fan(star, x, y, centre - 1, 2, -2, 3, 2.5 + 0.2 * i);
    }
}

}  // namespace

int Crawler(int s) {
    if (LargeDeathFrame(s, CrawlerDeath)) return Mode(s);
    Entry(s);
    static constexpr MoveAt moves[] = {{60, KEEP, 0}, {180, 0, 1}, {260, KEEP, 0.2f}, {360, KEEP, -1.2f}};
    MovesAt(s, moves);
    const int a = T.age[s], c = a % 360;
    const float x = T.x[s], y = T.y[s];
    if (During(c, 60, 180) && Every(a, 3)) {
        // Two counter-rotating crosses; PL 2 fires them twice.
        const auto crosses = [&](float v) {
            Ring(P(32, 176), x, y, 4, 3.2 * (c - 60), v);
            Ring(P(96, 176), x, y, 4, 3.2 * (60 - c), v);
        };
        crosses(2 * PL() + 1);
        if (PL() == 2) crosses(3);
    }
    if (During(c, 180, 240) && Every(a, 20)) {
        const int r = Rand() % 90 - 45;
        const BulletPic star = P(240, 240).Scale(1.5f);
        Fan(star, x, y, 180 + r, 10, -6, 6, 2.5);
        Fan(star, x, y, 185 + r, 10, -6, 5, 2.2);
        if (PL() == 2) Fan(star, x, y, 180 + r, 10, -6, 6, 1.9);
    }
    if (During(c, 240, 300))
        for (int side : {1, -1})
            for (int k = 0; k < 5; ++k)
                Fire(P(224, 240).Scale(1.2f).Depth(0.3f), x + 48 * side, y + 32, 3 * c - 630, 2 + 0.5 * k);
    if (T.hp[s] <= 0) BeginLargeDeath(s, CrawlerDeath);
    return Mode(s);
}

int Hover(int s) {
    if (LargeDeathFrame(s, HoverDeath)) return Mode(s);
    Entry(s);
    const int a = T.age[s];
    if (During(a % 240, 60, 180)) {
        if (Every(a, 10)) {
            const float h = Aim(s) + (Rand() % 60 - 30);
            for (double v : {3.5, 4.0}) {
                const float px = T.x[s] + Rand() % 64 - 32;
                const float py = T.y[s] + Rand() % 64 - 32;
                Fire(P(240, 256).Scale(1.2f), px, py, h, v);
            }
        }
        if (Every(a, 30)) {
            const float base = Rand() % 20;
            const BulletPic star = P(224, 240).Scale(1.3f);
            Ring(star, T.x[s], T.y[s], 20, base, 2.7);
            if (PL() == 2) {
                Ring(star, T.x[s], T.y[s], 20, base + 9, 3);
                Ring(star, T.x[s], T.y[s], 20, base + 9, 2.4);
            }
        }
    }
    if (T.hp[s] <= 0) BeginLargeDeath(s, HoverDeath);
    return Mode(s);
}

int Fortress(int s) {
    if (LargeDeathFrame(s, FortressDeath)) return Mode(s);
    Entry(s);
    static constexpr MoveAt moves[] = {{60, KEEP, 0}, {180, 0, 1}, {260, KEEP, 0}};
    MovesAt(s, moves);
    const int a = T.age[s];
    const float x = T.x[s], y = T.y[s] + 64;
    if (a % 104 == 100) {
        // A wall of stars in alternating rows, then the aimed fans.
        const BulletPic star = P(240, 240).Scale(1.5f).Depth(0.3f);
        static constexpr float speeds[] = {2.8f, 2.5f, 2.2f, 1.9f, 1.6f};
        for (int i = 0; i < ByLevel(2, 5); ++i) {
            if (i % 2 == 0)
                Fan(star, x, y, 180, 9, -10, 10, speeds[i]);
            else
                Fan(star, x, y, 177, 9, -9, 11, speeds[i]);
        }
        AimedFans(x, y, Aim(s));
    }
    if (a >= 100 && a % 104 == 50) {
        AimedFans(x, y, Aim(s) - 15);
        AimedFans(x, y, Aim(s) + 15);
    }
    if (T.hp[s] <= 0) BeginLargeDeath(s, FortressDeath);
    return Mode(s);
}
