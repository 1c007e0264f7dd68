// The movement programmes of enemy bullets, one small routine per moveType.
#include <cmath>

#include "core/clock.h"
#include "core/slot_table.h"
#include "core/state.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/lasers.h"
#include "engine/platform.h"
#include "playfield/heading.h"
#include "playfield/items.h"
#include "playfield/player.h"

namespace {

// Per-frame steering for enemy bullets: BulletProgram looks up the bullet's moveType in Programs
// and runs one routine on its slot. A routine changes heading, speed or moveType, or spawns
// further bullets, and the step in UpdateBullet then moves the bullet with those values in the
// same frame. Two fields carry extra meaning: alpha 254 against 255 picks a variant, and
// laserLength serves as private storage for some routines. Several routines take their timing from
// the boss's age instead of the bullet's own.
BulletTableFields& B = BulletTable;

int Boss() { return EnemySlotOf(static_cast<float>(BossSlot)); }
int BossAge() { return EnemyTable.age[Boss()]; }

void Straight(int) {}

void Accelerate(int s) {
    // Sixty steps of 1.06 multiply the spawn speed by about 33, so a bullet spawned at speed 0
    // never starts.
    if (B.age[s] <= 60) B.speed[s] = B.speed[s] * 1.06;
}

void PulseThenSpeedUp(int s) {
    if (B.age[s] <= 60)
        BulletSpeedPulse(4, 60, 0, s);
    else if (B.age[s] <= 120)
        B.speed[s] += 0.05;
}

// Bounces once off a wall, then flies straight at a smaller size.
void BounceOnce(int s) {
    // Heading 0 is up and 270 is left, so the left and top tests ignore a bullet already flying
    // away from that wall.
    float& h = B.heading[s];
    bool bounced = false;
    if (B.x[s] <= 170 && h >= 225 && h < 315) bounced = true;
    if (!bounced && B.y[s] <= 0 && (h >= 315 || h < 45)) bounced = true;
    if (!bounced && B.y[s] >= 480) bounced = true;
    if (!bounced && B.x[s] >= 470) bounced = true;
    if (!bounced) return;
    h += 150;
    B.speed[s] = 2.5;
    // The three tests fall through in order: a 1.5 bullet becomes 1.2, then 1.0, then moveType 0,
    // all in one bounce. A bullet of another scale keeps this programme.
    if (B.hScale[s] == 1.5f) B.hScale[s] = B.vScale[s] = 1.2f;
    if (B.hScale[s] == 1.2f) B.hScale[s] = B.vScale[s] = 1.0f;
    if (B.hScale[s] == 1.0f) B.moveType[s] = 0;
}

void AimAt60(int s) {
    if (At(B.age[s], 60)) {
        B.speed[s] = 4;
        B.heading[s] = AimFrom(B.x[s], B.y[s]);
    }
}

void Curve(int s) { B.heading[s] += B.alpha[s] == 255 ? 0.5 : -0.5; }

void BossPaced(int s) {
    if (BossAge() > 249) B.speed[s] += 0.05;
    if (BossAge() < 0) B.speed[s] = 3;
}

void SpinThenGo(int s) {
    // 54 steps of 30 degrees make 1620, four and a half turns, so the bullet leaves opposite to
    // its spawn heading.
    if (B.age[s] <= 54) B.heading[s] += 30;
    if (At(B.age[s], 54)) B.speed[s] = Difficulty == 2 ? 5 : 2.5;
}

void WallReflect(int s) {
    // Mirrors left and right while keeping the vertical direction: 210 becomes 150.
    if (B.x[s] <= 170) B.heading[s] = 360 - B.heading[s];
    if (B.x[s] >= 470) B.heading[s] = 360 - B.heading[s];
    // The shared FrameCounter makes all marked stars seed their darts on the same frame.
    if (StageNumber == 7 && B.alpha[s] == 254 && Every(FrameCounter, 240))
        SpawnBullet(0, 240, 256, 16, 16, B.x[s], B.y[s], 1, 1, AimFrom(B.x[s], B.y[s]), 0.3, 0.5, 0, 255);
}

void BossTimedSpray(int s) {
    // Difficulty 1 gives a period of 50 and an age limit of 60; Difficulty 2 gives 25 and 100. The
    // period reaches 0 at Difficulty 3.
    if (Every(BossAge(), 75 - 25 * Difficulty) && B.age[s] <= 40 * Difficulty + 20)
        SpawnBullet(0, 240, 240, 16, 16, B.x[s], B.y[s], 0.8, 0.8, AimFrom(B.x[s], B.y[s]) + (Rand() % 40) / 10.0 - 2,
                    0.5, 1.2, 0, 255);
}

void SideDropper(int s) {
    const float side = B.alpha[s] == 255 ? B.heading[s] - 90 : B.heading[s] + 90;
    if (Every(B.age[s], 6))
        SpawnBullet(0, 240, 256, 16, 16, B.x[s], B.y[s], 1, 1, side, 0.5, B.age[s] % 12 != 0 ? 0 : 0.1, 13, 255);
}

void SlowSpeedUp(int s) {
    if (During(B.age[s], 60, 120)) B.speed[s] += 0.01;
}

void BurstAimBurst(int s) {
    const int age = B.age[s];
    if (At(age, 1)) {
        // The spawn speed must be saved before it is cleared, because the pulse below adds it back
        // in this same frame and then bleeds it off.
        B.laserLength[s] = B.speed[s];
        B.speed[s] = 0;
    }
    if (During(age, 1, 60)) BulletSpeedPulse(B.laserLength[s], 60, 0, s);
    if (At(age, 120)) B.heading[s] = AimFrom(B.x[s], B.y[s]);
    if (During(age, 121, 180)) BulletSpeedPulse(B.alpha[s] == 254 && Difficulty == 2 ? 6 : 3, 180, 120, s);
    if (At(age, 240)) {
        B.speed[s] = 2.5;
        if (B.alpha[s] == 255) {
            if (Difficulty == 2) B.speed[s] = 5;
            B.heading[s] = AimFrom(B.x[s], B.y[s]);
        }
    }
}

void HomeOnPlayerWhileBossYoung(int s) {
    if (BossAge() <= 360) B.heading[s] = AimFrom(B.x[s], B.y[s]);
    if (At(BossAge(), 360)) B.speed[s] = 3;
}

void BrakeAndTurnBack(int s) {
    const int age = B.age[s];
    if (During(age, 30, 59)) B.speed[s] -= 0.1;
    // Mirrors up and down: 45 becomes 495, which is 135 once normalised. RemovalMargin gives this
    // moveType extra room beyond the field.
    if (At(age, 60)) B.heading[s] = 540 - B.heading[s];
    if (During(age, 60, 149)) B.speed[s] += 0.05;
}

void RingMine(int s) {
    const int age = B.age[s];
    // Spawned at speed 0, a mine gets 6 at age 1 and loses 1/15 a frame, stopping at age 91 after
    // about 273 pixels without hyper.
    BulletSpeedPulse(6, 90, 0, s);
    // One random offset is kept for all star rings; 15 stars at 24 degrees close the circle.
    if (At(age, 1)) B.laserLength[s] = Rand() % 24;
    if (Every(age, 120, 180, 6))
        for (int k = 0; k <= 14; ++k)
            SpawnBullet(0, 224, 240, 16, 16, B.x[s], B.y[s], 1.2, 1.2, B.laserLength[s] + 24 * k, 0.3, 3, 0, 255);
    if (At(age, 250)) {
        B.heading[s] = AimFrom(B.x[s], B.y[s]);
        B.speed[s] = 3.5;
    }
    if (age >= 250 && Every(age, 8)) {
        const int r = Rand();
        for (int k = 0; k <= 4; ++k)
            SpawnBullet(0, 224, 240, 16, 16, B.x[s], B.y[s], 1.2, 1.2, (r % 72) + 72 * k, 0.3, 2.5, 0, 255);
    }
}

// When the boss starts dying its orbiters turn into point items. The freed
// bullet still takes this frame's step: it is drawn where that leaves it.
void OrbiterBecomesItem(int s) {
    if (BossAge() >= 0) return;
    SpawnItem(0, 208, 192, 16, 16, B.x[s], B.y[s], 0, 1);
    ItemTable.attracted[LastItemSlot] = 1;
    FreeSlot(B, s);
}

// Needs a nonzero laserLength, set by whoever spawned the bullet. Dividing the turn by the radius
// keeps the path speed equal for every ring, about 20 / 57.3 = 0.35 pixels a frame.
void Orbit(int s, float turn) {
    const int b = Boss();
    const double a = B.heading[s] / 57.3;
    B.x[s] = EnemyTable.x[b] + std::cos(a) * B.laserLength[s];
    B.y[s] = EnemyTable.y[b] + std::sin(a) * B.laserLength[s];
    B.heading[s] += turn / B.laserLength[s];
}

void OrbiterClockwise(int s) {
    OrbiterBecomesItem(s);
    if (B.speed[s] > 0.1) {
        if (At(B.age[s], 180)) {
            B.speed[s] = 0;
            // Flight headings count from up, while Orbit counts from the right; taking off 90
            // keeps the bullet on the same bearing from the boss.
            B.heading[s] -= 90;
        }
    } else {
        Orbit(s, 20);
    }
}

void OrbiterCounter(int s) {
    OrbiterBecomesItem(s);
    // Unlike the other ring, this one hangs still from age 180 until the orbit starts at 240.
    if (B.age[s] < 240) {
        if (At(B.age[s], 180)) {
            B.speed[s] = 0;
            B.heading[s] -= 90;
        }
    } else {
        Orbit(s, -20);
    }
}

using ProgramFn = void (*)(int s);
// The position in this table is the moveType, so the order must stay fixed; RemovalMargin and
// EraseResistFor switch on the same numbers.
const ProgramFn Programs[21] = {
    Straight,
    LaserProgram,
    LaserProgram,
    Accelerate,
    PulseThenSpeedUp,
    BounceOnce,
    AimAt60,
    Curve,
    BossPaced,
    SpinThenGo,
    WallReflect,
    BossTimedSpray,
    SideDropper,
    SlowSpeedUp,
    BurstAimBurst,
    HomeOnPlayerWhileBossYoung,
    BrakeAndTurnBack,
    RingMine,
    OrbiterClockwise,
    OrbiterCounter,
    Curve,
};

}  // namespace

void BulletProgram(int s) {
    const int t = B.moveType[s];
    if (t >= 0 && t <= 20) Programs[t](s);
}
