// The boss arena: one boss as its stage brings it in, the pilot fighting it.
#include "tools/scene/arena.h"

#include <cstdlib>
#include <string>

#include "enemies/enemy.h"
#include "engine/backend.h"
#include "gfx/sprite.h"
#include "playfield/field.h"
#include "shell/settings.h"
#include "shell/state.h"
#include "stages/stage_state.h"
#include "tools/replay/pilot.h"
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
    int type;  // the type asked for
    int stage;
    int frame;  // the stage frame it arrives on
    Spawn boss;
    float formHp;  // 0: the spawn's health
    bool params;   // ground boss: (112, scroll + 130, -1)
};

constexpr Spawn MidBoss1 = {35, 0, 883, 383, 141, 320, 556, 1.1f, 1.1f, 0, 0.85f, 0, 7, 800, 255};
constexpr Spawn Boss1 = {6, 0, 794, 192, 166, 280, 120, 1, 1, 180, 0.8f, 0, 9, 1000, 255};
constexpr Spawn MidBoss2 = {6, 531, 737, 259, 214, 320, 0, 1.1f, 1.1f, 0, 0.85f, 0, 19, 1000, 255};
constexpr Spawn Boss2 = {36, 0, 0, 153, 204, 0, 180, 1, 1, 80, 0.8f, 0, 24, 3000, 255};
constexpr Spawn MidBoss3 = {36, 262, 417, 250, 94, 192, 510, 0.3f, 0.3f, 17.5f, 0.8f, 0, 32, 2000, 155};
constexpr Spawn Boss3 = {36, 0, 0, 120, 100, 640, 40, 0.5f, 0.5f, 0, 0.7f, 0, 35, 50000, 255};
constexpr Spawn MidBoss4 = {36, 320, 0, 188, 173, 320, 580, 1, 1, 0, 0.8f, 0, 43, 2000, 255};
constexpr Spawn Boss4 = {36, 164, 148, 148, 0, 320, 80, 1.2f, 1.5f, 0, 0.7f, 0, 45, 5000, 255};
constexpr Spawn MidBoss5a = {36, 0, 0, 70, 82, 320, 120, 1.5f, 1.5f, 80, 0.8f, 0, 60, 1200, 0};
constexpr Spawn MidBoss5b = {36, 0, 210, 74, 76, 320, 120, 1, 1, 80, 0.8f, 0, 64, 2000, 0};
constexpr Spawn Boss5 = {36, 160, 160, 64, 80, 320, -32, 1, 1, 180, 0.7f, 0, 67, 5000, 255};
constexpr Spawn MidBoss6a = {36, 336, 64, 48, 64, 320, 240, 1.5f, 1.5f, 80, 0.8f, 0, 77, 2000, 0};
constexpr Spawn MidBoss6b = {36, 600, 80, 92, 104, 320, 120, 1.5f, 1.5f, 80, 0.8f, 0, 82, 1400, 255};
constexpr Spawn Boss6 = {39, 300, 0, 200, 100, 320, -32, 1.5f, 1.5f, 180, 0.7f, 0, 84, 4500, 255};
constexpr Spawn FinalForm6 = {39, 0, 0, 150, 188, 320, 140, 0.5f, 0.5f, 180, 0.7f, 0, 88, 3000, 255};
constexpr Spawn Boss7 = {36, 0, 0, 128, 150, 320, 160, 0.8f, 0.8f, 180, 0.7f, 0, 89, 5000, 255};

constexpr ArenaBoss Bosses[] = {
    {7, 1, 2400, MidBoss1, 0, false},     {9, 1, 4960, Boss1, 0, false},        {19, 2, 2300, MidBoss2, 0, true},
    {20, 2, 2300, MidBoss2, 500, true},   {24, 2, 6500, Boss2, 0, false},       {25, 2, 6500, Boss2, 1200, false},
    {32, 3, 3850, MidBoss3, 0, false},    {33, 3, 3850, MidBoss3, 2000, false}, {35, 3, 10700, Boss3, 0, false},
    {36, 3, 10700, Boss3, 2400, false},   {38, 3, 10700, Boss3, 1000, false},   {43, 4, 3600, MidBoss4, 0, false},
    {44, 4, 3600, MidBoss4, 1500, false}, {45, 4, 9700, Boss4, 0, false},       {47, 4, 9700, Boss4, 5000, false},
    {48, 4, 9700, Boss4, 5000, false},    {60, 5, 5500, MidBoss5a, 0, false},   {64, 5, 9600, MidBoss5b, 0, false},
    {67, 5, 14550, Boss5, 0, false},      {68, 5, 14550, Boss5, 5000, false},   {69, 5, 14550, Boss5, 1, false},
    {77, 6, 4000, MidBoss6a, 0, false},   {82, 6, 11300, MidBoss6b, 0, false},  {84, 6, 14700, Boss6, 0, false},
    {87, 6, 14700, Boss6, 4500, false},   {88, 6, 14700, FinalForm6, 0, false}, {89, 7, 1500, Boss7, 0, false},
    {90, 7, 1500, Boss7, 3300, false},    {92, 7, 1500, Boss7, 1500, false},
};

// A later form of the stage 4-7 bosses brought in on its own starts where
// its earlier forms would have left it.
void LateFormSetUp(int type, int s) {
    EnemyTableFields& T = EnemyTable;
    switch (type) {
        case 44:
            T.y[s] = 157;  // where the first form's entry stops
            break;
        case 47:
        case 48:
            T.srcH[s] = 200;  // the hull the first form unrolls
            T.sprite[s]->SetHotSpot(74, 100);
            BossWork[0] = T.x[s];
            break;
        case 68:
        case 69:
            T.y[s] = 119;       // where the first form's entry stops
            BossWork[3] = 280;  // the hull fully open
            if (type == 69) T.maxHp[s] = 1000;
            break;
        case 87:
            T.y[s] = 140;
            T.age[s] = 150;
            break;
        case 89:
        case 90:
        case 92:
            FreezeFlag = 0;  // the dialogue is over when the boss comes
            break;
        default: break;
    }
}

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
        const struct {
            int type;
            float x, y, scale, maxHp;
        } later[] = {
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
    if (ship >= 0) EnemyTable.variant[s] = static_cast<float>(ship);
    LateFormSetUp(a.type, s);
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

int ArenaStage(int type) {
    const ArenaBoss* a = Find(type);
    return a ? a->stage : 0;
}

void ArenaStep(int engineFrame) {
    const ArenaBoss* a = Find(Arena.boss);
    if (!a) return;
    if (GameMode != MODE_PLAY) StartStage = a->stage;  // the game starts on the boss's stage
    // The scene's presses start the game; in play the runner's pilot fights,
    // lining up with the boss as a player would (the scene's own pilot only
    // sweeps the bottom of the field, and never brought a boss down).
    if (GameMode != MODE_PLAY) {
        ScenePilot(engineFrame, PilotPlan{0, 0});
    } else {
        Engine_SetKey(13, false);
        PilotFrame();
    }
    SceneStep(false);
    if (GameMode != MODE_PLAY || PauseState != 0) return;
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
    return "boss slot type " + std::to_string(EnemyTable.type[b]) + (EnemyTable.free[b] ? " (freed)" : "") + " age " +
           std::to_string(EnemyTable.age[b]) + " hp " + std::to_string(static_cast<int>(EnemyTable.hp[b])) +
           ", lives " + std::to_string(Lives) + ", game mode " + std::to_string(GameMode);
}
