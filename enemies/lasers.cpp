// Enemy lasers: anchoring to the owner by its type, growth after the delay,
// the flickering strip, and the beam hit test with the cut at the ship.
#include "enemies/lasers.h"

#include <cmath>
#include <cstdlib>

#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/enemy_types.h"
#include "gfx/sprite.h"
#include "playfield/heading.h"
#include "playfield/player.h"

namespace {

BulletTableFields& B = BulletTable;

void Anchor(int s, float x, float y) {
    B.x[s] = x;
    B.y[s] = y;
}

}  // namespace

namespace LaserAnchor {

bool AtOwner(int s, int e) {
    Anchor(s, EnemyTable.x[e], EnemyTable.y[e]);
    return true;
}

bool AtOwnerAimed(int s, int e) {
    AtOwner(s, e);
    B.heading[s] = AimFrom(B.x[s], B.y[s]) + 180;
    return true;
}

bool BelowOwner64(int s, int e) {
    Anchor(s, EnemyTable.x[e], EnemyTable.y[e] + 64);
    return true;
}

// Turns towards the ship by one degree a frame, the shorter way round.
bool Turning(int s, int e) {
    float h = B.heading[s] - 180;
    if (h < 0) h += 360;
    const float a = AimFrom(B.x[s], B.y[s]);
    if (std::fabs(a - h) > 0.5) {
        if (h - a >= 0)
            h = h - a >= 180 ? h + 1 : h - 1;
        else
            h = a - h >= 180 ? h - 1 : h + 1;
    }
    B.heading[s] = h + 180;
    if (B.heading[s] > 360) B.heading[s] -= 360;
    return AtOwner(s, e);
}

bool TwinGuns48(int s, int e) {
    const float ex = EnemyTable.x[e];
    Anchor(s, B.alpha[s] == 254 ? ex + 48 : ex - 48, EnemyTable.y[e] + 16);
    return true;
}

bool Below16Aimed(int s, int e) {
    B.y[s] = EnemyTable.y[e] + 16;
    B.heading[s] = AimFrom(B.x[s], B.y[s]) + 180;
    return true;
}

bool Arms32Aimed(int s, int e) {
    const float ex = EnemyTable.x[e];
    Anchor(s, B.alpha[s] == 254 ? ex - 32 : ex + 32, EnemyTable.y[e] - 12);
    B.heading[s] = AimFrom(B.x[s], B.y[s]) + 180;
    return true;
}

bool OwnersHeading(int s, int e) {
    AtOwner(s, e);
    B.heading[s] = EnemyTable.heading[e];
    return true;
}

bool FourGuns(int s, int e) {
    const float ex = EnemyTable.x[e];
    switch (B.alpha[s]) {
        case 254: B.x[s] = ex + 60; break;
        case 255: B.x[s] = ex - 60; break;
        case 252: B.x[s] = ex - 92; break;
        case 251: B.x[s] = ex + 92; break;
        default: break;
    }
    B.y[s] = EnemyTable.y[e] + 42;
    if (B.alpha[s] == 253) Anchor(s, ex, EnemyTable.y[e] + 56);
    return true;
}

// Swings 15 degrees either side of straight down every 240 frames.
bool Swinging(int s, int e) {
    B.heading[s] = std::abs(B.age[s] % 240 - 120) / 4.0f - 15;
    if (B.alpha[s] == 254) {
        B.heading[s] = -B.heading[s];
        B.x[s] = EnemyTable.x[e] + 40;
    } else {
        B.x[s] = EnemyTable.x[e] - 40;
    }
    B.y[s] = EnemyTable.y[e] - 16;
    return true;
}

bool Sweep120(int s, int e) {
    Anchor(s, EnemyTable.x[e], EnemyTable.y[e] - 64);
    B.heading[s] = std::abs(B.age[s] % 480 - 240) / 2.0f + 300;
    return true;
}

// Rotating cross on a hull: no beam while the anchor is off the field.
bool RotatingOnHull(int s, int e) {
    Anchor(s, EnemyTable.x[e], EnemyTable.y[e] - 32);
    B.heading[s] = B.age[s] / 2;
    if (!(B.y[s] >= -20 && B.y[s] <= 500 && B.x[s] >= 160 && B.x[s] <= 480)) {
        B.laserLength[s] = 0;
        return false;
    }
    return true;
}

bool Rotating(int s, int e) {
    AtOwner(s, e);
    B.heading[s] = B.age[s] / 2;
    return true;
}

}  // namespace LaserAnchor

void LaserProgram(int s) {
    const int e = EnemySlotOf(B.owner[s]);
    const EnemyTypeExtras& owner = EnemyType(EnemyTable.type[e]).extra;
    const LaserAnchorFn fn = B.moveType[s] == 1 ? owner.laserAnchored : owner.laserCarried;
    const bool grow = fn ? fn(s, e) : true;
    if (grow) {
        if (B.delay[s] < 1) {
            B.laserLength[s] += 2;
            if (B.laserLength[s] > 350) B.laserLength[s] = 350;
        } else {
            B.delay[s] -= 1;
        }
    }
    B.sprite[s]->SetTextureRect(160, (B.age[s] % 25) * 14, 40, B.laserLength[s]);
}

bool LaserHitTest(float m, float o, int s) {
    if (ShotHold >= 50 && B.hScale[s] <= 1.1) return false;  // the ship's own laser overpowers thin beams
    const float x = B.x[s], y = B.y[s];
    const float L = B.laserLength[s] * B.vScale[s];
    const int whole = static_cast<int>(B.heading[s]);
    if (whole % 90 == 0) {
        switch (whole) {
            case 0:
            case 360: return m <= 8 && y <= PlayerY && PlayerY <= y + L;
            case 90: return o <= 8 && x - L <= PlayerX && PlayerX <= x;
            case 180: return m <= 8 && y - L <= PlayerY && PlayerY <= y;
            case 270: return o <= 8 && x <= PlayerX && PlayerX <= x + L;
            default: return false;
        }
    }
    // Slanted: distance from the ship to the beam's line, then whether the ship
    // is on the beam's side of the anchor and within its reach.
    const float k = -std::tan((270 - B.heading[s]) / 57.3);
    const float c = y - k * x;
    const float p = std::fabs((PlayerY - c) / k - PlayerX);
    const float q = std::fabs(k * PlayerX + c - PlayerY);
    const float d = p * q / std::sqrt(p * p + q * q);
    if (d >= 8) return false;
    const float a = AimAngle(x, y, PlayerX, PlayerY, 0);
    float r = B.heading[s] - 180;
    if (r < 0) r += 360;
    const float delta = std::fmin(std::fabs(a - r), std::fabs(360 - a + r));
    const float reach = std::sqrt(m * m + o * o);
    if (!(reach <= 0.8 * L && delta <= 40)) return false;
    B.laserLength[s] = reach / B.vScale[s];  // the beam ends at the ship
    return true;
}
