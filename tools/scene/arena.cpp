// The boss arena: one boss as its stage brings it in, the pilot fighting it.
#include "tools/scene/arena.h"

#include <cstdlib>
#include <string>

#include "enemies/enemy.h"
#include "playfield/field.h"
#include "shell/lifecycle.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "stages/stages.h"
#include "tools/scene/scene.h"

ArenaOptions Arena;

namespace {

struct Spawn {
    int texture;
    float srcX, srcY, srcW, srcH, x, y, hScale, vScale, heading, depth, speed;
    int type;
    float hp;
    int alpha;
};

// A boss as its stage script spawns it. Later forms come in with the first
// form's spawn, their own type and the health their form starts with.
struct ArenaBoss {
    int type;       // the type asked for
    int stage;
    int frame;      // the stage frame it arrives on
    Spawn boss;
    float formHp;   // 0: the spawn's health
    bool params;    // ground boss: (112, scroll + 130, -1)
};

constexpr Spawn MidBoss1 = {35, 0, 883, 383, 141, 320, 556, 1.1f, 1.1f, 0, 0.85f, 0, 7, 800, 255};
constexpr Spawn Boss1 = {6, 0, 794, 192, 166, 280, 120, 1, 1, 180, 0.8f, 0, 9, 1000, 255};
constexpr Spawn MidBoss2 = {6, 531, 737, 259, 214, 320, 0, 1.1f, 1.1f, 0, 0.85f, 0, 19, 1000, 255};
constexpr Spawn Boss2 = {36, 0, 0, 153, 204, 0, 180, 1, 1, 80, 0.8f, 0, 24, 3000, 255};
constexpr Spawn MidBoss3 = {36, 262, 417, 250, 94, 192, 510, 0.3f, 0.3f, 17.5f, 0.8f, 0, 32, 2000, 155};
constexpr Spawn Boss3 = {36, 0, 0, 120, 100, 640, 40, 0.5f, 0.5f, 0, 0.7f, 0, 35, 50000, 255};

constexpr ArenaBoss Bosses[] = {
    {7, 1, 2400, MidBoss1, 0, false},  {9, 1, 4960, Boss1, 0, false},
    {19, 2, 2300, MidBoss2, 0, true},  {20, 2, 2300, MidBoss2, 500, true},
    {24, 2, 6500, Boss2, 0, false},    {25, 2, 6500, Boss2, 1200, false},
    {32, 3, 3850, MidBoss3, 0, false}, {33, 3, 3850, MidBoss3, 2000, false},
    {35, 3, 10700, Boss3, 0, false},   {36, 3, 10700, Boss3, 2400, false},
    {38, 3, 10700, Boss3, 1000, false},
};

const ArenaBoss* Find(int type) {
    for (const ArenaBoss& b : Bosses)
        if (b.type == type) return &b;
    return nullptr;
}

bool Spawned = false;
int FightStart = -1;
int FightEnd = -1;

int SpawnRow(const Spawn& s, int type, float hp) {
    return SpawnEnemy(s.texture, s.srcX, s.srcY, s.srcW, s.srcH, s.x, s.y, s.hScale, s.vScale, s.heading, s.depth,
                      s.speed, type, hp, s.alpha);
}

void BringIn(const ArenaBoss& a) {
    if (SceneLevel) Difficulty = SceneLevel;
    FrameCounter = a.frame - 1;  // the coming frame is the arrival frame
    for (float& w : BossWork) w = 0;
    int ship = -1;
    if (a.stage == 3 && a.boss.type == 35) {
        // the last Warship, which the boss rides in on
        ship = SpawnEnemy(38, 0, 83, 320, 202, 640, 60, 1, 1, 250, 0.86f, 2.25f, 27, 50000, 255);
    }
    // EnterBossPhase
    BossActive = 1;
    BossCuePlayed = 0;
    const int s = SpawnRow(a.boss, a.type, a.formHp > 0 ? a.formHp : a.boss.hp);
    if (s < 0) return;
    BossSlot = s;
    if (a.formHp > 0) {
        // a later form starts where and as the first form left it
        EnemyTable.maxHp[s] = a.boss.hp;
        const struct { int type; float x, y, scale, maxHp; } later[] = {
            {25, 320, 110, 1, 3000}, {33, 318, 110, 1, 2000}, {36, 320, 100, 1, 3600}, {38, 320, 100, 1, 3600}};
        for (const auto& l : later)
            if (l.type == a.type) {
                EnemyTable.x[s] = l.x;
                EnemyTable.y[s] = l.y;
                EnemyTable.hScale[s] = EnemyTable.vScale[s] = l.scale;
                EnemyTable.maxHp[s] = l.maxHp;
                EnemyTable.alpha[s] = 255;
            }
    }
    if (a.params) {
        EnemyTable.groundX[s] = 112;
        EnemyTable.groundY[s] = BackdropScroll + 130;
        EnemyTable.variant[s] = -1;
    }
    if (ship >= 0) EnemyTable.variant[s] = (float)ship;
    if (a.boss.type == 9) {
        const float hp = 400 - 100 * Difficulty;
        SpawnEnemy(6, 454, 128, 64, 82, 320, -64, 1, 1, 180, 0.7f, 0, 10, hp, 255);
        SpawnEnemy(6, 454, 128, 64, 82, 320, -64, 1, 1, 180, 0.7f, 0, 10, hp, 254);
    }
}

}  // namespace

bool ParseArenaArgs(std::vector<std::string>& args, ArenaOptions& options, std::string& error) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--boss") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        const int v = std::atoi(args[++i].c_str());
        if (!ArenaKnowsBoss(v)) {
            error = "no arena for boss type " + args[i];
            return false;
        }
        options.boss = v;
    }
    args = rest;
    return true;
}

bool ArenaKnowsBoss(int type) { return Find(type) != nullptr; }

void ArenaStep(int engineFrame) {
    const ArenaBoss* a = Find(Arena.boss);
    if (!a) return;
    if (GameMode != 10) StartStage = a->stage;  // the game starts on the boss's stage
    ScenePilot(engineFrame, PilotPlan{0, 0});
    SceneStep(false);
    if (GameMode != 10 || PauseState != 0) return;
    if (!Spawned && FrameCounter + 1 >= 1) {
        Spawned = true;
        BringIn(*a);
        FightStart = engineFrame;
    }
    if (Spawned && FightEnd < 0 && BossActive == 0) FightEnd = engineFrame;
}

int ArenaFightEnd() { return FightEnd; }
int ArenaFightStart() { return FightStart; }

std::string ArenaReport() {
    const int b = BossSlot >= 0 && BossSlot < ENEMY_SLOTS ? BossSlot : ENEMY_SLOTS - 1;
    return "boss slot type " + std::to_string(EnemyTable.type[b]) + (EnemyTable.free[b] ? " (freed)" : "") +
           " age " + std::to_string(EnemyTable.age[b]) + " hp " + std::to_string((int)EnemyTable.hp[b]) +
           ", lives " + std::to_string(Lives) + ", game mode " + std::to_string(GameMode);
}
