// The pilot: every frame it scores the nine moves by the hits the nearest
// bullets and beams would land along a short straight-line forecast, plus a
// pull toward the enemy it aims at, and takes the cheapest.
#include "tools/replay/pilot.h"

#include <cmath>

#include "core/settings.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "engine/backend.h"
#include "playfield/bomb_hyper.h"
#include "playfield/player.h"

namespace {

constexpr float MIN_X = 190, MAX_X = 450, MIN_Y = 16, MAX_Y = 464;
constexpr float HOME_Y = 400;
constexpr int HORIZON = 14;  // frames forecast
constexpr float NEAR = 160;  // bullets further than this are ignored
constexpr float MARGIN = 3;  // extra room round each bullet
constexpr float BEAM_HALF = 8 + 6;
constexpr float PENDING_REACH = 640;  // a beam not grown yet is taken at full reach

bool holding = false;

bool Alive() { return DeathFlag == 0 && RespawnFlag == 0 && HitPending == 0 && FrameCounter >= 0; }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool IsBeam(int s) { return BulletTable.moveType[s] == 1 || BulletTable.moveType[s] == 2; }

// Distance from (px, py) to the beam of slot s, from its anchor along its heading.
float BeamDistance(int s, float px, float py) {
    const float a = static_cast<float>((BulletTable.heading[s] + 90) / 57.3);
    float reach = BulletTable.laserLength[s] * BulletTable.vScale[s];
    if (BulletTable.delay[s] > 0 || reach < 1) reach = PENDING_REACH;
    const float ux = std::cos(a), uy = std::sin(a);
    const float rx = px - BulletTable.x[s], ry = py - BulletTable.y[s];
    const float along = Clamp(rx * ux + ry * uy, 0, reach);
    const float ex = rx - along * ux, ey = ry - along * uy;
    return std::sqrt(ex * ex + ey * ey) / std::fabs(BulletTable.hScale[s] > 0 ? BulletTable.hScale[s] : 1);
}

// Cost of the hits a ship moving by (vx, vy) a frame would take; earlier hits weigh more.
// firstHit: the earliest forecast frame with a hit (0: none).
float Danger(float vx, float vy, bool laserOn, int& firstHit) {
    float cost = 0;
    firstHit = 0;
    for (int s = 0; s < BULLET_SLOTS; ++s) {
        if (BulletTable.free[s] != 0) continue;
        const float bx = BulletTable.x[s], by = BulletTable.y[s];
        if (IsBeam(s)) {
            if (laserOn && BulletTable.hScale[s] <= 1.1f) continue;
            for (int k = 1; k <= HORIZON; k += 2) {
                const float px = Clamp(PlayerX + vx * k, MIN_X, MAX_X), py = Clamp(PlayerY + vy * k, MIN_Y, MAX_Y);
                if (BeamDistance(s, px, py) < BEAM_HALF) {
                    cost += static_cast<float>(HORIZON + 1 - k);
                    if (firstHit == 0 || k < firstHit) firstHit = k;
                    break;
                }
            }
            continue;
        }
        if (std::fabs(bx - PlayerX) > NEAR || std::fabs(by - PlayerY) > NEAR) continue;
        const double h = BulletTable.heading[s] / 57.3;
        const float sx = static_cast<float>(BulletTable.speed[s] * std::sin(h));
        const float sy = static_cast<float>(-BulletTable.speed[s] * std::cos(h));
        for (int k = 0; k <= HORIZON; ++k) {
            const float px = Clamp(PlayerX + vx * k, MIN_X, MAX_X), py = Clamp(PlayerY + vy * k, MIN_Y, MAX_Y);
            const float dx = std::fabs(bx + sx * k - px), dy = std::fabs(by + sy * k - py);
            if (BulletHitTest(dx > MARGIN ? dx - MARGIN : 0, dy > MARGIN ? dy - MARGIN : 0, s)) {
                cost += static_cast<float>(HORIZON + 1 - k) * 4;
                if (firstHit == 0 || k < firstHit) firstHit = k == 0 ? 1 : k;
                break;
            }
        }
    }
    // Bodies ram the ship as bullets do.
    for (int e = 0; e < ENEMY_SLOTS; ++e) {
        if (EnemyTable.free[e] != 0 || EnemyTable.intangible[e] != 0 || EnemyTable.hp[e] <= 0 ||
            EnemyTable.alpha[e] < 160 || static_cast<int>(EnemyTable.groundY[e]) != 0)
            continue;
        const float ex = EnemyTable.x[e], ey = EnemyTable.y[e];
        if (std::fabs(ex - PlayerX) > NEAR + 100 || std::fabs(ey - PlayerY) > NEAR + 100) continue;
        const bool byWidth = EnemyTable.srcW[e] <= EnemyTable.srcH[e];
        const float size =
            byWidth ? EnemyTable.srcW[e] * EnemyTable.hScale[e] : EnemyTable.srcH[e] * EnemyTable.vScale[e];
        const float reach = std::fabs(size) / 4 + MARGIN * 2;
        const double h = EnemyTable.heading[e] / 57.3;
        const float sx = static_cast<float>(EnemyTable.speed[e] * std::sin(h));
        const float sy = static_cast<float>(-EnemyTable.speed[e] * std::cos(h));
        for (int k = 0; k <= HORIZON; k += 2) {
            const float px = Clamp(PlayerX + vx * k, MIN_X, MAX_X), py = Clamp(PlayerY + vy * k, MIN_Y, MAX_Y);
            const float dx = ex + sx * k - px, dy = ey + sy * k - py;
            if (dx * dx + dy * dy <= reach * reach) {
                cost += static_cast<float>(HORIZON + 1 - k) * 4;
                if (firstHit == 0 || k < firstHit) firstHit = k == 0 ? 1 : k;
                break;
            }
        }
    }
    return cost;
}

// The enemy to line up with: the boss, else the lowest solid enemy on screen; -1 for none.
int Target() {
    if (BossActive != 0) {
        const int b = EnemySlotOf(static_cast<float>(BossSlot));
        if (EnemyTable.free[b] == 0 && EnemyTable.intangible[b] == 0) return b;
    }
    int best = -1;
    for (int i = 0; i < ENEMY_SLOTS; ++i) {
        if (EnemyTable.free[i] != 0 || EnemyTable.intangible[i] != 0 || EnemyTable.hp[i] <= 0) continue;
        const float x = EnemyTable.x[i], y = EnemyTable.y[i];
        if (x < MIN_X - 10 || x > MAX_X + 10 || y < 0 || y > PlayerY - 30) continue;
        if (best < 0 || y > EnemyTable.y[best]) best = i;
    }
    return best;
}

// The play field's laser tests (playfield/shots.cpp: LaserCovers, LaserReach)
// for the ship at x: whether its beam spans enemy e, and the lower edge the
// beam meets it at (it stops at the enemy whose edge is lowest).
constexpr float LASER_PASSES_HP = 40000;  // UNSTOPPABLE_HP: hidden parts the beam passes
bool BeamSpans(int e, float x) {
    if (EnemyTable.free[e] != 0 || !(EnemyTable.maxHp[e] < LASER_PASSES_HP)) return false;
    if (!(std::fabs(EnemyTable.x[e] - x) < EnemyTable.srcW[e] / 2 + 16)) return false;
    return EnemyTable.srcH[e] / 2 + EnemyTable.y[e] - 16 <= PlayerY + 32;
}
float BeamEdge(int e) { return EnemyTable.srcH[e] / 2 + EnemyTable.y[e]; }

// Whether the beam from x would stop at another enemy before the target: a
// stream of small fry under a boss (stage 3's bombs) takes all of it.
bool BeamBlocked(int target, float x) {
    if (!BeamSpans(target, x)) return true;
    for (int e = 0; e < ENEMY_SLOTS; ++e)
        if (e != target && BeamSpans(e, x) && BeamEdge(e) > BeamEdge(target)) return true;
    return false;
}

// Where to line up with the target: under its centre, as long as the beam
// would reach it there; else where it still spans the target with nothing in
// between, staying put when that holds where the ship is, else the nearest
// such place; under the centre when there is none.
float LineUpX(int target) {
    const float centre = EnemyTable.x[target];
    if (!BeamBlocked(target, centre)) return centre;
    if (std::fabs(PlayerX - centre) < 18 && !BeamBlocked(target, PlayerX)) return PlayerX;
    const float reach = EnemyTable.srcW[target] / 2 + 16 - 4;
    for (float step = 8; step < reach; step += 8)
        for (float x : {PlayerX - step, PlayerX + step})
            if (x >= MIN_X && x <= MAX_X && std::fabs(x - centre) < reach && !BeamBlocked(target, x)) return x;
    return centre;
}

bool AnyThinBeam() {
    for (int s = 0; s < BULLET_SLOTS; ++s)
        if (BulletTable.free[s] == 0 && IsBeam(s) && BulletTable.hScale[s] <= 1.1f) return true;
    return false;
}

void Hold(int binding, bool held) { Engine_SetKey(KeyBindings[binding], held); }

void ReleaseAll() {
    for (int b = 0; b < 8; ++b) Hold(b, false);
}

}  // namespace

void ResetPilot() { holding = false; }

PilotDecision PilotDecide() {
    PilotDecision d;
    const int ship = ShipType >= 1 && ShipType <= 3 ? ShipType : 1;
    const bool laserOn = ShotHold >= 50;
    const float speed = laserOn ? ShipSpeedSlow[ship] : ShipSpeedNormal[ship];

    const int target = Target();
    const float aimX = target >= 0 ? LineUpX(target) : 320;
    const bool inLine = target >= 0 && std::fabs(aimX - PlayerX) < 18;

    float bestCost = 0;
    int bestFirstHit = 0;
    bool first = true;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            float step = speed;
            if (dx != 0 && dy != 0) step = static_cast<float>(step / 1.41);
            const float vx = dx * step, vy = dy * step;
            int firstHit = 0;
            const float danger = Danger(vx, vy, laserOn, firstHit);
            const float nx = Clamp(PlayerX + vx, MIN_X, MAX_X), ny = Clamp(PlayerY + vy, MIN_Y, MAX_Y);
            float cost = danger * 100;
            cost += std::fabs(nx - aimX) * 1.0f + std::fabs(ny - HOME_Y) * 0.5f;
            if (first || cost < bestCost) {
                first = false;
                bestCost = cost;
                bestFirstHit = firstHit;
                d.dx = dx;
                d.dy = dy;
                d.danger = danger;
            }
        }
    }

    const bool alive = Alive();
    // Beams of the ship overpower thin enemy beams; otherwise the laser for a
    // lined-up boss or sturdy enemy, bursts for the rest.
    const bool sturdy = target >= 0 && (BossActive != 0 || EnemyTable.hp[target] >= 60);
    d.laser = alive && ((inLine && sturdy && d.danger == 0) || AnyThinBeam());
    d.rapid = alive && !d.laser;
    d.bomb = alive && InvulnTimer == 0 && BombActive == 0 && Bombs > 0 && bestFirstHit > 0 && bestFirstHit <= 2;
    d.hyper = alive && BombActive == 0 && HyperGauge >= 1000 && HyperTimer == 0 && target >= 0;
    return d;
}

void PilotFrame() {
    if (GameMode != MODE_PLAY || PauseState != 0) {
        if (holding) ReleaseAll();
        holding = false;
        return;
    }
    holding = true;
    if (FrameCounter < 0 || StageClearFlag != 0) {
        ReleaseAll();
        return;
    }
    const PilotDecision d = PilotDecide();
    Hold(0, d.dy < 0);
    Hold(1, d.dy > 0);
    Hold(2, d.dx < 0);
    Hold(3, d.dx > 0);
    Hold(4, d.laser);
    Hold(5, d.rapid);
    Hold(6, d.bomb);
    Hold(7, d.hyper);
}
