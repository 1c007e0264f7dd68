// Carriers and their children: the carriers with four orbiters (3, 55, 73)
// and their orbiters (4, 56, 74); the carriers with two turrets (5, 15, 51,
// 71) and their turrets (6, 16, 52, 72). Each family is a table of what its
// members differ in, and one routine.
#include <cmath>
#include <cstdlib>

#include "core/clock.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/kit.h"
#include "engine/platform.h"

namespace {

EnemyTableFields& T = EnemyTable;

struct Colour {
    int r, g, b;
};

// Every child of these carriers wears the small turret picture.
int LaunchChild(int parent, int type, float hp, int alpha, int childAge) {
    return SpawnChild(parent, 6, 406, 128, 29, 47, T.x[parent], T.y[parent], 0.8f, 0, 0.7f, 0, type, hp, alpha,
                      childAge);
}

// ---- carriers with four orbiters

struct OrbitCarrierRow {
    int type, orbiter;
    float orbiterHp;
    bool swingsIn;       // 55, 73: swing in turning, then sink; 3: stop, then leave sideways
    int ringPeriod[2];   // by play level
    bool ringsWhenBare;  // on PL 1 the rings wait until the orbiters are gone
};
constexpr OrbitCarrierRow OrbitCarriers[] = {
    {3, 4, 20, false, {40, 40}, true},
    {55, 56, 10, true, {40, 40}, true},
    {73, 74, 10, true, {40, 20}, false},
};

struct OrbiterRow {
    int type, parent;
    bool aims;                  // heading := aim every frame (drawn turned)
    int parentAgeFrom;          // quiet until the parent is this old
    float maxY;                 // and while y <= this
    float fromDy;               // fired from (x, y + fromDy)
    float speedDiv, speedBase;  // speed (age mod 60) / speedDiv + speedBase
    int moveType;
    bool spreadOnPL2;  // PL 2 adds needles at heading +- 30
};
constexpr OrbiterRow Orbiters[] = {
    {4, 3, false, 60, 1e9f, 4, 10, 0, 0, false},
    {56, 55, true, 60, 1e9f, 4, 10, 0, 0, false},
    {74, 73, true, 40, 360, 0, 600, 0.15f, 3, true},
};

// The two rings of type 3: eight pellets and eight smaller ones between them.
void CarrierRings(int s) {
    const float r = Rand() % 360;
    Ring(P(32, 176), T.x[s], T.y[s], 8, r, 2.5f);
    Ring(P(32, 176).Scale(0.8f), T.x[s], T.y[s], 8, r + 22.5f, 2);
}

int OrbitCarrier(int s, const OrbitCarrierRow& c) {
    const int age = T.age[s];
    if (At(age, 1)) {
        int launched = 0;
        for (int k = 0; k <= 3; ++k)
            launched += LaunchChild(s, c.orbiter, c.orbiterHp, 255, static_cast<int>(30.00221 * k)) >= 0;
        T.variant[s] = static_cast<float>(launched);
    }
    Entry(s);
    if (c.swingsIn) {
        if (age <= 120) {
            EnemySpeedPulse(3, 120, 0, s);
            T.heading[s] += (T.alpha[s] == 254 ? -1 : 1) * (age / 20.0);
        } else {
            T.heading[s] = 180;
            T.speed[s] = 1.5f;
        }
    } else {
        EnemySpeedPulse(4, 60, 0, s);
        if (At(age, 70)) {
            T.speed[s] = 1;
            T.heading[s] = T.alpha[s] == 255 ? 90 : 270;
        }
    }
    if (Every(age, 5)) Glow(s, T.x[s], T.y[s], 2, 247, 255, 204, 204);
    const bool rings = !c.ringsWhenBare || T.variant[s] == 0 || PL() == 2;
    if (rings && Every(age, ByLevel(c.ringPeriod[0], c.ringPeriod[1]))) CarrierRings(s);
    if (T.hp[s] <= 0) KillAndFree(s);
    return Mode(s);
}

int Orbiter(int s, const OrbiterRow& o) {
    const int age = T.age[s];
    const int p = ParentOf(s);
    T.x[s] = static_cast<float>(T.x[p] + 48 * std::cos(age / 19.1));
    T.y[s] = static_cast<float>(T.y[p] + 48 * std::sin(age / 19.1));
    if (o.aims) T.heading[s] = Aim(s);
    Entry(s);
    const int phase = age % 60;
    if (T.age[p] >= o.parentAgeFrom && T.y[s] <= o.maxY && During(phase, 20, 10 * PL() + 30) &&
        Every(age, ByLevel(10, 5))) {
        const BulletPic needle = NEEDLE.Move(o.moveType);
        const float h = o.aims ? T.heading[s] : Aim(s);
        const float v = static_cast<float>(phase / static_cast<double>(o.speedDiv) + o.speedBase);
        Fire(needle, T.x[s], T.y[s] + o.fromDy, h, v);
        if (o.spreadOnPL2 && PL() == 2) {
            Fire(needle, T.x[s], T.y[s] + o.fromDy, h - 30, v);
            Fire(needle, T.x[s], T.y[s] + o.fromDy, h + 30, v);
        }
    }
    ChildDies(s, o.parent);
    return Mode(s);
}

// ---- carriers with two turrets

struct TurretLaunch {
    float hp;
    int alpha, age;
};

struct TurretCarrierRow {
    int type, turret;
    TurretLaunch turrets[2];
    bool countsTurrets;  // variant := 2
    float glowScale;
    Colour glow;
    float pulse;  // EnemySpeedPulse (pulse, 30, 0)
    int lasers;
    float laserHeadings[3];
    void (*volley)(int s);  // what the table cannot say
};

struct TurretRow {
    int type, parent;
    int side;  // x offset from the parent by alpha 255 (6: by maxHp 10)
    float dy;
    int period;                   // the aim-and-fire cycle
    int aimUntil;                 // heading := aim while age mod period <= this
    float aimMaxY;                // and while y <= this
    int fireFrom, fireFromPerPL;  // fires when age mod period >= fireFrom - fireFromPerPL * PL
    int every;
    float spread;  // 0: one needle; else three at heading and heading +- spread
    float speed, speedPerPL;
    float depth;
    int moveType;
};
constexpr TurretRow Turrets[] = {
    {6, 5, -32, 0, 80, 60, 1e9f, 70, 10, 5, 0, 3, 1, 0.5f, 0},
    {16, 15, -32, 0, 80, 60, 280, 70, 10, 6, 0, 4, 0, 0.3f, 0},
    {52, 51, -32, -4, 60, 30, 320, 30, 0, 6, 15, 2, 2, 0.3f, 0},
    {72, 71, -32, -4, 60, 30, 320, 30, 0, 6, 20, 0.2f, 0, 0.3f, 3},
};

// Type 5: an aimed fan of pellets, wider on PL 2 with a second fan between.
void DrifterVolley(int s) {
    if (T.age[s] % 80 != 40 || T.y[s] > 320) return;
    const float h = AimJitter(s);
    const BulletPic pellet = P(64, 176).Scale(0.9f);
    Fan(pellet, T.x[s], T.y[s], h, 20, -PL(), PL(), 2);
    if (PL() == 2) Fan(pellet, T.x[s], T.y[s], h + 10, 20, -2, 1, 2.5f);
}

// Type 15: a downward fan of stars, and a slower wider one once bare.
void PodVolley(int s) {
    if (T.age[s] % 60 != 40 || T.y[s] > 320) return;
    const BulletPic star = P(224, 240).Scale(1.2f).Depth(0.3f);
    Fan(star, T.x[s], T.y[s], 180, 20, -2 * PL(), 2 * PL(), 2.5f);
    if (T.variant[s] == 0) Fan(star, T.x[s], T.y[s], 180, 15, -1 - 2 * PL(), 2 * PL() + 1, 1.5f);
}

// Types 51 and 71: a downward fan of stars with a gap that alternates between
// the middle and both flanks; once bare, a stream of aimed needles.
void GappedFan(int s, int kMax, float step, int middleGap) {
    const int age = T.age[s];
    if (age % 50 == 40 && T.y[s] <= 320) {
        const bool flanks = age % 100 == 40;
        const BulletPic star = P(224, 240).Scale(1.2f).Depth(0.3f);
        for (int k = -kMax; k <= kMax; ++k) {
            const int a = std::abs(k);
            if (flanks ? (a >= 3 && a <= 5) : a <= middleGap) continue;
            Fire(star, T.x[s], T.y[s], 180 + step * k, 2.5f);
        }
    }
    if (T.variant[s] == 0 && age % 50 >= 25 && Every(age, 5) && T.y[s] <= 320)
        Fire(NEEDLE.Depth(0.3f), T.x[s], T.y[s], Aim(s), 4);
}
void LaserPodVolley(int s) { GappedFan(s, 9, 5, 1); }
void LaserPod2Volley(int s) { GappedFan(s, 12, ByLevel(2, 1), 3); }

constexpr TurretCarrierRow TurretCarriers[] = {
    {5, 6, {{10, 255, 0}, {11, 255, 0}}, false, 1.5f, {0, 201, 87}, 3, 0, {}, DrifterVolley},
    {15, 16, {{30, 255, 40}, {20, 254, 0}}, true, 1.5f, {255, 45, 81}, 2.5f, 0, {}, PodVolley},
    {51, 52, {{30, 255, 30}, {30, 254, 0}}, true, 2, {255, 45, 81}, 2.5f, 2, {10, -10}, LaserPodVolley},
    {71, 72, {{30, 255, 29}, {30, 254, 0}}, true, 2, {255, 45, 81}, 2.5f, 3, {-30, 30, 0}, LaserPod2Volley},
};

int TurretCarrier(int s, const TurretCarrierRow& c) {
    const int age = T.age[s];
    if (At(age, 1)) {
        for (int i = 0; i < c.lasers; ++i) Laser(s, T.x[s], T.y[s], c.laserHeadings[i], 0.4f, 1.4f, 0.8f, 1);
        int launched = 0;
        for (const TurretLaunch& t : c.turrets) launched += LaunchChild(s, c.turret, t.hp, t.alpha, t.age) >= 0;
        // type 5 never asks after its turrets; it keeps the count all the same
        T.variant[s] = static_cast<float>(launched);
    }
    Entry(s);
    EnemySpeedPulse(c.pulse, 30, 0, s);
    if (Every(age, 5)) Glow(s, T.x[s], T.y[s], c.glowScale, 247, c.glow.r, c.glow.g, c.glow.b);
    c.volley(s);
    if (T.hp[s] <= 0) KillAndFree(s);
    return Mode(s);
}

int Turret(int s, const TurretRow& t) {
    const int age = T.age[s];
    const int p = ParentOf(s);
    // which side of the parent: type 6 tells its turrets apart by health
    const bool first = t.type == 6 ? T.maxHp[s] == 10 : T.alpha[s] == 255;
    T.x[s] = T.x[p] + (first ? t.side : -t.side);
    T.y[s] = T.y[p] + t.dy;
    Entry(s);
    const int phase = age % t.period;
    if (phase <= t.aimUntil && T.y[s] <= t.aimMaxY) T.heading[s] = Aim(s);
    if (phase >= t.fireFrom - t.fireFromPerPL * PL() && Every(age, t.every)) {
        const BulletPic needle = NEEDLE.Depth(t.depth).Move(t.moveType);
        const float v = t.speed + t.speedPerPL * PL();
        Fire(needle, T.x[s], T.y[s], T.heading[s], v);
        if (t.spread != 0) {
            Fire(needle, T.x[s], T.y[s], T.heading[s] - t.spread, v);
            Fire(needle, T.x[s], T.y[s], T.heading[s] + t.spread, v);
        }
    }
    ChildDies(s, t.parent);
    return Mode(s);
}

template <typename Row, size_t N>
const Row* RowOf(const Row (&rows)[N], int type) {
    for (const Row& r : rows)
        if (r.type == type) return &r;
    return nullptr;
}

}  // namespace

int OrbitCarrier(int s) {
    const OrbitCarrierRow* r = RowOf(OrbitCarriers, T.type[s]);
    return r ? OrbitCarrier(s, *r) : Mode(s);
}

int Orbiter(int s) {
    const OrbiterRow* r = RowOf(Orbiters, T.type[s]);
    return r ? Orbiter(s, *r) : Mode(s);
}

int TurretCarrier(int s) {
    const TurretCarrierRow* r = RowOf(TurretCarriers, T.type[s]);
    return r ? TurretCarrier(s, *r) : Mode(s);
}

int Turret(int s) {
    const TurretRow* r = RowOf(Turrets, T.type[s]);
    return r ? Turret(s, *r) : Mode(s);
}
