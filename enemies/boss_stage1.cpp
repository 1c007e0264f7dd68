// Stage 1's mid-boss (type 7) and boss (type 9 with its side parts 10 and
// droppers 11).
#include <cmath>
#include <initializer_list>

#include "enemies/behaviour_list.h"
#include "enemies/boss.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/kit.h"
#include "engine/platform.h"
#include "shell/clock.h"

namespace {

EnemyTableFields& T = EnemyTable;

}  // namespace

// Type 7: a hovering carrier with four burning engines; aimed needle columns
// and rings every 120 frames, then four swinging needle streams from age 400.
void Boss7Attack(int s) {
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
