// Riders: enemies that sit on a parent and never steer themselves — the
// ornament (8), the blades of a wheel (57, 80) and the wheel's hub (58).
#include <cmath>
#include <cstdlib>

#include "core/clock.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/kit.h"
#include "playfield/player.h"

namespace {

EnemyTableFields& T = EnemyTable;

// A blade swings out from its hub and back while it circles.
struct BladeRow {
    int type;
    double turn;   // heading += turn per frame
    double reach;  // radius factor: out to 600 * reach pixels at age 600
    int fireUntil;
    void (*volley)(int s, float d2);
};

constexpr int BLADE_RETURNS = 1120;  // back at the hub; its beam ends

void BladeVolley(int s, float d2) {
    if (StageNumber != 5 || d2 < 5000) return;
    Fire(P(96, 176), T.x[s], T.y[s], T.heading[s] - 90, 1.5f);
    Fire(P(96, 176), T.x[s], T.y[s], T.heading[s] + 90, 1.5f);
}

void OuterBladeVolley(int s, float) {
    const float v = PL() + 0.5f;
    Fire(P(32, 176), T.x[s], T.y[s], T.heading[s] + 180, v);
    if (FrameCounter < 9301) Fire(P(96, 176), T.x[s], T.y[s], T.heading[s], v);
}

constexpr BladeRow Blades[] = {
    {57, 0.1, 0.5, 900, BladeVolley},
    {80, 0.3, 0.25, 800, OuterBladeVolley},
};

int Blade(int s, const BladeRow& b) {
    const int age = T.age[s];
    const int p = ParentOf(s);
    T.aux[s] = T.heading[s] - 270;
    T.heading[s] += b.turn;
    const int t = age < BLADE_RETURNS ? age : BLADE_RETURNS;
    const double r = (600 - std::abs(t - 600)) * b.reach;
    T.x[s] = static_cast<float>(T.x[p] + r * std::cos(T.heading[s] / 57.3));
    T.y[s] = static_cast<float>(T.y[p] + r * std::sin(T.heading[s] / 57.3));
    if (At(age, 1)) Laser(s, T.x[s], T.y[s], 10, 0.4f, 1.4f, 0.8f, 1);
    const float dx = T.x[s] - PlayerX, dy = T.y[s] - PlayerY;
    const float d2 = dx * dx + dy * dy;
    T.alpha[s] = d2 <= 100 * 100 ? 165 : 255;  // fades while the ship is close
    if (age % 80 >= 36 && Every(age, 6) && age <= b.fireUntil) b.volley(s, d2);
    if (At(age, BLADE_RETURNS)) CancelEnemyLasers(s);
    if (ParentGone(s, 58)) {
        // its beam goes with it: left behind it would follow the slot's next enemy
        CancelEnemyLasers(s);
        FreeEnemy(s);
    }
    return Mode(s);
}

}  // namespace

int Ornament(int s) {
    const int age = T.age[s];
    const int p = ParentOf(s);
    T.x[s] = static_cast<float>(T.x[p] + 128 * std::cos(age / 57.3));
    T.y[s] = static_cast<float>(T.y[p] + 32 * std::sin(age / 57.3) - 96);
    Entry(s);
    ChildDies(s);
    return Mode(s);
}

int Blade(int s) {
    for (const BladeRow& b : Blades)
        if (b.type == T.type[s]) return Blade(s, b);
    return Mode(s);
}

int Hub(int s) { return Mode(s); }
