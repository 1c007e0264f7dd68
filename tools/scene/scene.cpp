// The test scene: wave timeline, stand-in enemy behaviour and scripted pilot.
#include "tools/scene/scene.h"

#include <cmath>
#include <cstdlib>

#include "core/settings.h"
#include "core/slot_table.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/enemy_types.h"
#include "engine/backend.h"
#include "playfield/bomb_hyper.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "stages/stages.h"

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
    {20, SCENE_DART, 260},  {20, SCENE_DART, 380},     {35, SCENE_DART, 230},    {35, SCENE_DART, 410},
    {50, SCENE_DART, 320},  {120, SCENE_POD, 250},     {120, SCENE_POD, 390},    {200, SCENE_CARRIER, 320},
    {300, SCENE_DART, 210}, {310, SCENE_DART, 250},    {320, SCENE_TURRET, 240}, {340, SCENE_TURRET, 400},
    {400, SCENE_POD, 320},  {470, SCENE_CRUISER, 320}, {560, SCENE_DART, 430},   {570, SCENE_DART, 390},
    {580, SCENE_DART, 350}, {640, SCENE_POD, 230},     {640, SCENE_POD, 410},
};

SceneEnemyRequest Requests[SCENE_MAX_REQUESTS];
int RequestCount = 0;

// Where and how a real type enters, after the stage templates that bring it
// in. x < 0: the request's own column. A type with no row enters with the
// generic turret picture.
struct EntryRow {
    int type;
    int texture;
    float srcX, srcY, srcW, srcH;
    float x, y;
    float hScale, vScale;
    float heading;
    float speed;
    float hp;
};
constexpr float COLUMN = -1;
constexpr EntryRow ENTRIES[] = {
    {1, 6, 0, 256, 32, 32, COLUMN, 0, 1, 1, 180, 5, 0.5f},
    {2, 6, 0, 512, 32, 32, 182, 128, 1, 1, 90, 3, 0.5f},
    {3, 6, 0, 384, 64, 64, COLUMN, 0, 1, 1, 180, 0, 50},
    {5, 6, 0, 320, 32, 32, COLUMN, 0, 1, 1, 180, 0.8f, 30},
    {8, 6, 406, 128, 29, 47, COLUMN, 0, 0.8f, 0.8f, 0, 0, 10},
    {14, 6, 0, 256, 32, 32, COLUMN, 0, 1, 1, 180, 4, 1},
    {15, 6, 0, 288, 32, 32, COLUMN, 0, 1, 1, 180, 0.6f, 30},
    {21, 6, 548, 138, 32, 34, COLUMN, 100, 1, 1, 270, 0, 30},
    {30, 35, 116, 0, 51, 52, COLUMN, 0, 1, 1, 180, 3, 3},
    {40, 6, 629, 519, 32, 37, COLUMN, 0, 1, -1, 180, 5, 1},
    {49, 6, 0, 256, 32, 32, COLUMN, 0, 1, 1, 180, 4, 1},
    {50, 6, 629, 519, 32, 37, COLUMN, 0, 1, -1, 180, 0, 3},
    {51, 6, 0, 288, 32, 32, COLUMN, 0, 1, 1, 180, 0.6f, 30},
    {55, 6, 0, 384, 64, 64, COLUMN, 0, 1, 1, 180, 0, 10},
    {58, 0, 0, 0, 0, 0, 320, 100, 1, 1, 180, 0.3f, 60000},
    {70, 6, 548, 138, 32, 34, COLUMN, 0, 1, 1, 180, 0, 8},
    {71, 6, 0, 288, 32, 32, COLUMN, 0, 1, 1, 180, 0.6f, 50},
    {73, 6, 0, 384, 64, 64, COLUMN, 0, 1, 1, 180, 0, 10},
    {81, 35, 116, 0, 51, 52, COLUMN, -16, 1, 1, 90, 0, 1},
    // ground vehicles, turrets and batteries (pinned to the backdrop where they appear)
    {12, 6, 176, 512, 60, 66, COLUMN, 20, 1.2f, 1.2f, 180, 1, 1},
    {13, 6, 176, 512, 60, 66, COLUMN, 20, 1.2f, 1.2f, 180, 1, 5},
    {17, 35, 0, 40, 104, 76, COLUMN, 120, 1, 1, 180, 0, 60},
    {18, 6, 406, 128, 29, 47, COLUMN, 140, 1, 1, 240, 0, 50},
    {53, 6, 176, 512, 60, 66, COLUMN, 20, 1.2f, 1.2f, 180, 1, 1},
    {54, 6, 176, 512, 60, 66, COLUMN, 20, 1.2f, 1.2f, 180, 1, 5},
    {59, 35, 0, 271, 108, 97, COLUMN, 40, 1.2f, 1.2f, 180, 0.7f, 250},
    {61, 36, 9, 113, 87, 60, COLUMN, 120, 2, 3, 180, 0, 100},
    {62, 6, 531, 737, 259, 214, 320, 120, 0.7f, 0.7f, 0, 0, 300},
    {63, 35, 170, 0, 46, 49, COLUMN, 90, 1.2f, 1.2f, 180, 0.8f, 8},
    {75, 6, 176, 512, 60, 66, COLUMN, 20, 1.2f, 1.2f, 180, 1, 1},
    // hulls (their turrets come with them), gunships and laser craft
    {27, 38, 0, 83, 320, 202, 320, -100, 1, 1, 180, 1, 50000},
    {22, 35, 0, 380, 164, 79, COLUMN, -32, 1.2f, 1.2f, 180, 0, 200},
    {23, 35, 0, 485, 97, 69, COLUMN, -32, 1.2f, 1.2f, 180, 0, 100},
    {31, 35, 0, 485, 97, 69, COLUMN, -32, 1.2f, 1.2f, 180, 1, 50},
    {41, 36, 0, 0, 143, 94, COLUMN, 0, 1, 1, 180, 0, 200},
    {65, 35, 328, 42, 184, 179, 320, -96, 1, 1, 180, 0, 100},
    {66, 35, 0, 380, 164, 79, COLUMN, -32, 1.2f, 1.2f, 200, 0, 50},
    {76, 35, 190, 236, 322, 159, 150, -90, 1, 1, 90, 0, 200},
    {79, 6, 0, 794, 192, 166, 120, 200, 1, 1, 65, 0, 200},
};
constexpr EntryRow GENERIC_ENTRY = {0, 6, 0, 384, 64, 64, COLUMN, 0, 1, 1, 180, 0.5f, 50};

// Children enter with their parents; blades with their wheel.
struct ParentRow {
    int child, parent;
};
constexpr ParentRow PARENTS[] = {{4, 3}, {6, 5}, {16, 15}, {52, 51}, {56, 55}, {72, 71}, {74, 73}, {57, 58}, {80, 58}};

const EntryRow& EntryOf(int type) {
    for (const EntryRow& e : ENTRIES)
        if (e.type == type) return e;
    return GENERIC_ENTRY;
}

int SpawnEntry(int type, int alpha, float columnX) {
    const EntryRow& e = EntryOf(type);
    float x = e.x < 0 ? columnX : e.x, heading = e.heading;
    if (type == 2 && alpha == 254) {  // the crosser from the other side
        x = 448;
        heading = 270;
        alpha = 255;
    }
    const int slot = SpawnEnemy(e.texture, e.srcX, e.srcY, e.srcW, e.srcH, x, e.y, e.hScale, e.vScale, heading, 0.7f,
                                e.speed, type, e.hp, alpha);
    const int mode = EnemyType(type).drawMode;
    if (slot >= 0 && mode >= 4 && mode <= 6) {
        // a ground enemy: pinned to the backdrop where it appears, on no route
        EnemyTable.groundX[slot] = (x - 183) / 1.3f + BackdropOffsetX;
        EnemyTable.groundY[slot] = BackdropScroll - e.y / 1.3f;
        EnemyTable.variant[slot] = -1;
    }
    return slot;
}

// A hull with three turrets of the requested kind riding on it.
void SpawnHull(int turretType) {
    const int hull = SpawnEntry(27, 255, 320);
    if (hull < 0) return;
    struct Turret {
        int texture;
        float srcX, srcY, srcW, srcH, scale, hp;
    };
    const Turret t = turretType == 29   ? Turret{35, 170, 0, 46, 49, 1.2f, 20}
                     : turretType == 34 ? Turret{36, 0, 377, 82, 135, 1.2f, 50}
                     : turretType == 42 ? Turret{35, 388, 0, 62, 40, 1, 5}
                                        : Turret{35, 0, 40, 104, 76, 1, 50};
    int riders = 0;
    for (float dx : {-100.0f, 0.0f, 100.0f})
        if (SpawnEnemy(t.texture, t.srcX, t.srcY, t.srcW, t.srcH, 320 + dx, -100 + (dx == 0 ? 40 : -20), t.scale,
                       t.scale, 180, 0.7f, 0, turretType, t.hp, 255) >= 0) {
            EnemyTable.variant[LastSpawnedSlot] = static_cast<float>(hull);
            ++riders;
        }
    EnemyTable.variant[hull] = static_cast<float>(riders);
}

// A wheel: the hub, then ten blades of the inner kind and, for the double
// wheel, ten of the outer kind.
void SpawnWheel(bool outer) {
    const int hub = SpawnEntry(58, 255, 320);
    if (hub < 0) return;
    EnemyTable.groundY[hub] = 1;
    for (int type : {57, 80}) {
        if (type == 80 && !outer) break;
        for (int d = 0; d <= 9; ++d)
            if (SpawnEnemy(35, 84, 0, 32, 36, 0, 0, 1.2f, 1.2f, 36.0f * d, 0.7f, 0, type, 5550, 255) >= 0)
                EnemyTable.variant[LastSpawnedSlot] = static_cast<float>(hub);
    }
}

// What the scene knows of an enemy it spawned; kind -1: not one of its waves.
struct SlotState {
    bool own = false;  // the scene drives it (a wave enemy or a claimed target)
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

bool Playing() { return GameMode == MODE_PLAY && PauseState == 0 && StageClearFlag == 0; }

float Aim(int slot) { return AimAngle(EnemyTable.x[slot], EnemyTable.y[slot], PlayerX, PlayerY, 0); }

void Shoot(int tex, int srcX, int srcY, int w, int h, int slot, float scale, float heading, float speed, int moveType,
           int alpha) {
    if (SpawnBullet(tex, srcX, srcY, w, h, EnemyTable.x[slot], EnemyTable.y[slot], scale, scale, heading, 0.5f, speed,
                    moveType, alpha) >= 0)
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
            for (int i = -2; i <= 2; ++i)
                Shoot(0, v % 2 ? 112 : 64, 48, 16, 16, slot, 1.0f, aim + 12.0f * i, 3.0f, 0, 255);
            break;
        case ScenePattern::CurlRings:
            for (int i = 0; i < 18; ++i)
                Shoot(0, v % 2 ? 224 : 96, 32, 16, 16, slot, 1.0f, 20.0f * i + 7.0f * v, 1.8f, 7, v % 2 ? 254 : 255);
            break;
        case ScenePattern::SweepLaser:
            if (v == 0 && SpawnBullet(12, 160, 0, 40, 0, EnemyTable.x[slot], EnemyTable.y[slot], 1.0f, 1.4f, 0, 0.8f, 0,
                                      1, 255) >= 0) {
                SetBulletOwner(LastBulletSlot, slot);
                BulletTable.delay[LastBulletSlot] = 20;
                Slots[slot].laser = LastBulletSlot;
                SceneStats.lasers += 1;
            }
            for (int i = -1; i <= 1; ++i) Shoot(2, 32 * (v % 8), 0, 32, 32, slot, 0.8f, aim + 25.0f * i, 0.12f, 3, 255);
            break;
        case ScenePattern::Needles:
            for (int i = -3; i <= 3; ++i) Shoot(0, 0, 485, 7, 27, slot, 1.0f, aim + 10.0f * i, 3.2f, 0, 255);
            if (v % 2 == 1)
                for (int i = 0; i < 12; ++i)
                    Shoot(0, 16 * (v % 16), 176, 16, 16, slot, 1.2f, 30.0f * i + 15.0f, 3.0f, 16, 255);
            break;
    }
}

}  // namespace

void ResetScene() {
    BehaviourStandIn = SceneStandsIn;
    // The scene's waves stand in for the stage timelines.
    StandInForStageScripts([] {});
    for (SlotState& s : Slots) s = SlotState();
    SceneStats = SceneCounters();
    LastStageFrame = 0;
    StageFrameSeen = false;
    Pilot = PilotState();
}

int SpawnSceneEnemy(int kind, float x, float y) {
    if (kind < 0 || kind >= SCENE_KIND_COUNT) return -1;
    const SceneEnemyKind& k = SceneKinds[kind];
    const int slot =
        SpawnEnemy(k.texture, k.srcX, k.srcY, k.srcW, k.srcH, x, y, 1, 1, 180, 0.8f, k.speed, k.type, k.hp, 255);
    if (slot < 0) return -1;
    Slots[slot] = SlotState();
    Slots[slot].own = true;
    Slots[slot].kind = kind;
    Slots[slot].type = k.type;
    SceneStats.spawned += 1;
    return slot;
}

bool SceneStandsIn(int slot) {
    const SlotState& s = Slots[slot];
    return s.own && EnemyTable.type[slot] == s.type;
}

void ClaimSceneEnemy(int slot) {
    if (slot < 0 || slot >= ENEMY_SLOTS) return;
    Slots[slot] = SlotState();
    Slots[slot].own = true;
    Slots[slot].type = EnemyTable.type[slot];
}

void SceneBehaviour(int slot) {
    SlotState& s = Slots[slot];
    if (s.own && EnemyTable.type[slot] != s.type) s = SlotState();  // the slot went to another enemy
    if (!s.own) return;                                             // its own behaviour is in charge

    // Tangible once inside the field; destroyed at no health.
    float& x = EnemyTable.x[slot];
    float& y = EnemyTable.y[slot];
    if (EnemyTable.intangible[slot] && EnemyTable.hp[slot] > 0 && y >= 8 && x >= 190 && x <= 450)
        EnemyTable.intangible[slot] = 0;
    if (!EnemyTable.intangible[slot] && EnemyTable.hp[slot] <= 0) {
        KillEnemy(slot);
        FreeSlot(EnemyTable, slot);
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

int SceneLevel = 0;

bool SetSceneEnemies(const SceneEnemyRequest* requests, int count) {
    if (count < 0 || count > SCENE_MAX_REQUESTS) return false;
    for (int i = 0; i < count; ++i)
        if (requests[i].type < 1 || requests[i].type > 92) return false;
    for (int i = 0; i < count; ++i) Requests[i] = requests[i];
    RequestCount = count;
    return true;
}

void SpawnRequestedEnemy(const SceneEnemyRequest& r, int index, int count) {
    const float column = 200 + 240.0f * (index + 1) / (count + 1);
    int type = r.type;
    for (const ParentRow& p : PARENTS)
        if (p.child == type) type = p.parent;
    if (type == 58) {
        SpawnWheel(r.type == 80);
        return;
    }
    if (type == 27 || type == 28 || type == 29 || type == 34 || type == 42) {
        SpawnHull(type == 27 ? 28 : type);
        return;
    }
    if (r.type == 8) {
        // no stage brings an ornament: it rides a carrier here
        const int parent = SpawnEntry(3, r.alpha, column);
        if (parent >= 0 && SpawnEntry(8, 255, column) >= 0)
            EnemyTable.variant[LastSpawnedSlot] = static_cast<float>(parent);
        return;
    }
    SpawnEntry(type, r.alpha, column);
}

void SceneStep(bool waves) {
    if (!Playing()) return;
    const int t = FrameCounter + 1;  // the clock the coming frame runs at
    if (StageFrameSeen && t == LastStageFrame) return;
    StageFrameSeen = true;
    LastStageFrame = t;

    DrainComboGauge();
    if (SceneLevel != 0) {
        Difficulty = SceneLevel;
        EasyFlag = 0;
    }
    if (RequestCount > 0) {
        if (t > 0 && t % SCENE_LOOP_FRAMES == 1)
            for (int i = 0; i < RequestCount; ++i) SpawnRequestedEnemy(Requests[i], i, RequestCount);
    } else if (waves && t > 0) {
        for (const SceneWave& w : WAVES)
            if (w.frame == t % SCENE_LOOP_FRAMES) SpawnSceneEnemy(w.kind, w.x, -SceneKinds[w.kind].srcH / 2);
    }
    for (int slot = 0; slot < ENEMY_SLOTS; ++slot) {
        if (EnemyTable.free[slot] == 0)
            SceneBehaviour(slot);
        else
            Slots[slot] = SlotState();  // a later enemy in this slot is not the scene's
    }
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
    if (GameMode != MODE_PLAY) {
        ReleasePlayKeys();
        // Enter, one frame on and one off, once the title has settled.
        Engine_SetKey(13, GameMode <= MODE_KEYS && engineFrame > 260 && engineFrame % 2 == 1);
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
    HoldBinding(4, plan.shoot && laser);
    HoldBinding(5, plan.shoot && !laser);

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
