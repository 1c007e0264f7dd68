// The test scene: wave timeline, stand-in enemy behaviour and scripted pilot.
#include "tools/scene/scene.h"

#include <cmath>
#include <cstdlib>

#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "engine/backend.h"
#include "playfield/bomb_hyper.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "shell/settings.h"
#include "shell/state.h"

// Types are picked from those without a behaviour, overlay or special laser
// anchor, for their explosion and item counts (1, 3, 10, 3 and 10 items);
// type 15 also anchors its laser to the enemy without turning it.
const SceneEnemyKind SceneKinds[SCENE_KIND_COUNT] = {
    {"dart", 6, 0, 256, 32, 32, 1, 2, 2.0f, 0, 0, ScenePattern::OneAimed, 0},
    {"pod", 6, 0, 288, 32, 32, 5, 16, 1.6f, 140, 150, ScenePattern::AimedFan, 40},
    {"carrier", 6, 0, 384, 64, 64, 10, 70, 1.0f, 150, 300, ScenePattern::CurlRings, 36},
    {"turret", 6, 406, 128, 29, 47, 15, 50, 1.0f, 120, 330, ScenePattern::SweepLaser, 55},
    {"cruiser", 35, 0, 380, 164, 79, 22, 220, 0.8f, 140, 420, ScenePattern::Needles, 30},
};

SceneCounters SceneStats;

namespace {

constexpr SceneWave WAVES[] = {
    {20, SCENE_DART, 260},    {20, SCENE_DART, 380},    {35, SCENE_DART, 230},     {35, SCENE_DART, 410},
    {50, SCENE_DART, 320},    {120, SCENE_POD, 250},    {120, SCENE_POD, 390},     {200, SCENE_CARRIER, 320},
    {300, SCENE_DART, 210},   {310, SCENE_DART, 250},   {320, SCENE_TURRET, 240},  {340, SCENE_TURRET, 400},
    {400, SCENE_POD, 320},    {470, SCENE_CRUISER, 320}, {560, SCENE_DART, 430},   {570, SCENE_DART, 390},
    {580, SCENE_DART, 350},   {640, SCENE_POD, 230},    {640, SCENE_POD, 410},
};

// What the scene knows of an enemy it spawned; kind -1: not one of its own.
struct SlotState {
    int kind = -1;
    int type = 0;
    int hoverAge = -1;  // age at which it stopped
    int laser = -1;     // bullet slot of its laser
};
SlotState Slots[ENEMY_SLOTS];
int LastStageFrame = 0;
bool StageFrameSeen = false;

struct PilotState {
    bool bombDone = false;
    bool hyperDone = false;
};
PilotState Pilot;

bool Playing() { return GameMode == 10 && PauseState == 0 && StageClearFlag == 0; }

float Aim(int slot) { return AimAngle(EnemyTable.x[slot], EnemyTable.y[slot], PlayerX, PlayerY, 0); }

void Shoot(int tex, int srcX, int srcY, int w, int h, int slot, float scale, float heading, float speed,
           int moveType, int alpha) {
    if (SpawnBullet(tex, srcX, srcY, w, h, EnemyTable.x[slot], EnemyTable.y[slot], scale, scale, heading, 0.5f,
                    speed, moveType, alpha) >= 0)
        SceneStats.bullets += 1;
}

bool LaserAlive(int slot) {
    const int b = Slots[slot].laser;
    return b >= 0 && BulletTable.free[b] == 0 && (BulletTable.moveType[b] == 1 || BulletTable.moveType[b] == 2) &&
           static_cast<int>(BulletTable.owner[b]) == slot;
}

// Volley v of the enemy's pattern.
void Fire(int slot, int v) {
    const float aim = Aim(slot);
    switch (SceneKinds[Slots[slot].kind].pattern) {
        case ScenePattern::OneAimed:
            Shoot(0, 32, 16, 16, 16, slot, 1.0f, aim, 2.5f, 0, 255);  // red pellet
            break;
        case ScenePattern::AimedFan:
            for (int i = -2; i <= 2; ++i) Shoot(0, v % 2 ? 112 : 64, 48, 16, 16, slot, 1.0f, aim + 12.0f * i, 3.0f, 0, 255);
            break;
        case ScenePattern::CurlRings:
            for (int i = 0; i < 18; ++i)
                Shoot(0, v % 2 ? 224 : 96, 32, 16, 16, slot, 1.0f, 20.0f * i + 7.0f * v, 1.8f, 7, v % 2 ? 254 : 255);
            break;
        case ScenePattern::SweepLaser:
            if (v == 0 && SpawnBullet(12, 160, 0, 40, 0, EnemyTable.x[slot], EnemyTable.y[slot], 1.0f, 1.4f, 0, 0.8f, 0,
                                      1, 255) >= 0) {
                BulletTable.owner[LastBulletSlot] = static_cast<float>(slot);
                BulletTable.delay[LastBulletSlot] = 20;
                Slots[slot].laser = LastBulletSlot;
                SceneStats.lasers += 1;
            }
            for (int i = -1; i <= 1; ++i) Shoot(2, 32 * (v % 8), 0, 32, 32, slot, 0.8f, aim + 25.0f * i, 0.12f, 3, 255);
            break;
        case ScenePattern::Needles:
            for (int i = -3; i <= 3; ++i) Shoot(0, 0, 485, 7, 27, slot, 1.0f, aim + 10.0f * i, 3.2f, 0, 255);
            if (v % 2 == 1)
                for (int i = 0; i < 12; ++i) Shoot(0, 16 * (v % 16), 176, 16, 16, slot, 1.2f, 30.0f * i + 15.0f, 3.0f, 16, 255);
            break;
    }
}

}  // namespace

void ResetScene() {
    for (SlotState& s : Slots) s = SlotState();
    SceneStats = SceneCounters();
    LastStageFrame = 0;
    StageFrameSeen = false;
    Pilot = PilotState();
}

int SpawnSceneEnemy(int kind, float x, float y) {
    if (kind < 0 || kind >= SCENE_KIND_COUNT) return -1;
    const SceneEnemyKind& k = SceneKinds[kind];
    const int slot = SpawnEnemy(k.texture, k.srcX, k.srcY, k.srcW, k.srcH, x, y, 1, 1, 180, 0.8f, k.speed, k.type,
                                k.hp, 255);
    if (slot < 0) return -1;
    Slots[slot] = SlotState();
    Slots[slot].kind = kind;
    Slots[slot].type = k.type;
    SceneStats.spawned += 1;
    return slot;
}

void SceneBehaviour(int slot) {
    if (BehaviourOf(EnemyTable.type[slot]) != nullptr) return;  // a real behaviour is in charge
    SlotState& s = Slots[slot];
    if (s.kind >= 0 && EnemyTable.type[slot] != s.type) s = SlotState();  // the slot went to another enemy

    // Tangible once inside the field; destroyed at no health.
    float& x = EnemyTable.x[slot];
    float& y = EnemyTable.y[slot];
    if (EnemyTable.intangible[slot] && EnemyTable.hp[slot] > 0 && y >= 8 && x >= 190 && x <= 450)
        EnemyTable.intangible[slot] = 0;
    if (!EnemyTable.intangible[slot] && EnemyTable.hp[slot] <= 0) {
        KillEnemy(slot);
        EnemyTable.free[slot] = 1;
        SceneStats.kills += 1;
        s = SlotState();
        return;
    }
    if (s.kind < 0) return;

    const SceneEnemyKind& k = SceneKinds[s.kind];
    const int age = EnemyTable.age[slot];
    if (k.hoverY <= 0) {
        if (age == 40) Fire(slot, 0);
        return;
    }
    if (s.hoverAge < 0 && y >= k.hoverY) {
        EnemyTable.speed[slot] = 0;
        s.hoverAge = age;
    }
    if (s.hoverAge < 0) return;
    const int h = age - s.hoverAge;
    if (h < k.hoverFrames && h % k.firePeriod == 0) Fire(slot, h / k.firePeriod);
    if (h == k.hoverFrames) {
        // leave up and out to the nearer side
        CancelEnemyLasers(slot);
        EnemyTable.heading[slot] = x < 320 ? 300.0f : 60.0f;
        EnemyTable.speed[slot] = 1.2f;
    }
    if (LaserAlive(slot)) {
        const float sweep = static_cast<float>(28.0 * std::sin(h * 0.02));
        BulletTable.heading[s.laser] = sweep < 0 ? sweep + 360.0f : sweep;
    }
}

void SceneStep(bool waves) {
    if (!Playing()) return;
    const int t = FrameCounter + 1;  // the clock the coming frame runs at
    if (StageFrameSeen && t == LastStageFrame) return;
    StageFrameSeen = true;
    LastStageFrame = t;

    DrainComboGauge();
    if (waves && t > 0)
        for (const SceneWave& w : WAVES)
            if (w.frame == t % SCENE_LOOP_FRAMES)
                SpawnSceneEnemy(w.kind, w.x, -SceneKinds[w.kind].srcH / 2);
    for (int slot = 0; slot < ENEMY_SLOTS; ++slot)
        if (EnemyTable.free[slot] == 0) SceneBehaviour(slot);
}

namespace {

void HoldBinding(int binding, bool held) { Engine_SetKey(KeyBindings[binding], held); }

void ReleasePlayKeys() {
    for (int b = 0; b < 8; ++b) HoldBinding(b, false);
}

bool AnyEnemyLaser() {
    for (int b = 0; b < BULLET_SLOTS; ++b)
        if (BulletTable.free[b] == 0 && (BulletTable.moveType[b] == 1 || BulletTable.moveType[b] == 2)) return true;
    return false;
}

// Horizontal escape from the bullets just above the ship: -1 left, 1 right, 0 none.
int Dodge() {
    float push = 0;
    for (int b = 0; b < BULLET_SLOTS; ++b) {
        if (BulletTable.free[b] != 0 || BulletTable.moveType[b] == 1 || BulletTable.moveType[b] == 2) continue;
        const float dx = BulletTable.x[b] - PlayerX, dy = BulletTable.y[b] - PlayerY;
        if (dy < -80 || dy > 12 || std::fabs(dx) > 26) continue;
        push += dx <= 0 ? 1.0f : -1.0f;
    }
    if (push == 0) return 0;
    int dir = push > 0 ? 1 : -1;
    if ((dir > 0 && PlayerX > 440) || (dir < 0 && PlayerX < 200)) dir = -dir;
    return dir;
}

}  // namespace

void ScenePilot(int engineFrame, const PilotPlan& plan) {
    if (GameMode != 10) {
        ReleasePlayKeys();
        // Enter, one frame on and one off, once the title has settled.
        Engine_SetKey(13, GameMode <= 4 && engineFrame > 260 && engineFrame % 2 == 1);
        return;
    }
    Engine_SetKey(13, false);
    const int t = FrameCounter + 1;
    if (!Playing() || t <= 0) {
        ReleasePlayKeys();
        return;
    }
    const bool alive = DeathFlag == 0 && RespawnFlag == 0 && HitPending == 0;

    // Patrol a slow sweep along the bottom, stepping aside from bullets.
    const float targetX = static_cast<float>(320 + 90 * std::sin(t / 80.0));
    int dir = Dodge();
    if (dir == 0 && std::fabs(PlayerX - targetX) > 3) dir = PlayerX < targetX ? 1 : -1;
    HoldBinding(2, dir < 0);
    HoldBinding(3, dir > 0);
    HoldBinding(0, PlayerY > 404);
    HoldBinding(1, PlayerY < 396);

    // Bursts all the time; the laser in stretches and whenever an enemy beam
    // is out, since a firing laser overpowers thin beams.
    const bool laser = (t % 240 >= 150 && t % 240 < 230) || AnyEnemyLaser();
    HoldBinding(4, laser);
    HoldBinding(5, !laser);

    bool bomb = false;
    if (plan.bombFrame > 0 && t >= plan.bombFrame && !Pilot.bombDone && alive && BombActive == 0 && Bombs > 0) {
        bomb = true;
        Pilot.bombDone = true;
    }
    HoldBinding(6, bomb);

    bool hyper = false;
    if (plan.hyperFrame > 0 && t >= plan.hyperFrame && !Pilot.hyperDone && alive && BombActive == 0) {
        if (HyperGauge < 1000) HyperGauge = 1000;  // topped up for the demonstration
        hyper = true;
        Pilot.hyperDone = true;
    }
    HoldBinding(7, hyper);
}
