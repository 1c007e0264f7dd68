// The boss arena: one boss as its stage brings it in, the pilot fighting it.
#include "tools/scene/arena.h"

#include <cstdlib>
#include <string>

#include "core/settings.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_type_ids.h"
#include "engine/backend.h"
#include "gfx/sprite.h"
#include "playfield/field.h"
#include "stages/stage_records.h"
#include "stages/timeline.h"
#include "tools/replay/pilot.h"
#include "tools/scene/scene.h"

ArenaOptions Arena;

namespace {

// A boss form as the arena brings it in: the spawn, the parts and the ship it
// rides come from its stage's record (the arrival of its first form); later
// forms come in with that spawn, their own type and the health their form
// starts with.
struct ArenaBoss {
    int type;  // the type asked for
    int stage;
    int firstForm;  // the type its stage's arrival spawns
    float formHp;   // 0: the spawn's health
};

// The final form of stage 6 is brought in by the dying second form, not by
// the stage record.
constexpr Spawn FINAL_FORM6 =
    Template(39, 0, 0, 150, 188, 320, 140, 0.5f, 0.5f, 180, 0.7f, 0, MT_BOSS6_FINAL, 3000, 255);
constexpr Arrival FINAL_FORM6_ARRIVAL = {.boss = FINAL_FORM6};

constexpr ArenaBoss Bosses[] = {
    {MT_MIDBOSS1, 1, MT_MIDBOSS1, 0},
    {MT_BOSS1, 1, MT_BOSS1, 0},
    {MT_MIDBOSS2, 2, MT_MIDBOSS2, 0},
    {MT_MIDBOSS2_BARE, 2, MT_MIDBOSS2, 500},
    {MT_BOSS2, 2, MT_BOSS2, 0},
    {MT_BOSS2_CORE, 2, MT_BOSS2, 1200},
    {MT_MIDBOSS3, 3, MT_MIDBOSS3, 0},
    {MT_MIDBOSS3_LASERS, 3, MT_MIDBOSS3, 2000},
    {MT_BOSS3, 3, MT_BOSS3, 0},
    {MT_BOSS3_FORM2, 3, MT_BOSS3, 2400},
    {MT_BOSS3_FORM3, 3, MT_BOSS3, 1000},
    {MT_MIDBOSS4, 4, MT_MIDBOSS4, 0},
    {MT_MIDBOSS4_FORM2, 4, MT_MIDBOSS4, 1500},
    {MT_BOSS4, 4, MT_BOSS4, 0},
    {MT_BOSS4_FORM2, 4, MT_BOSS4, 5000},
    {MT_BOSS4_FORM3, 4, MT_BOSS4, 5000},
    {MT_MIDBOSS5A, 5, MT_MIDBOSS5A, 0},
    {MT_MIDBOSS5B, 5, MT_MIDBOSS5B, 0},
    {MT_BOSS5, 5, MT_BOSS5, 0},
    {MT_BOSS5_OPEN, 5, MT_BOSS5, 5000},
    {MT_BOSS5_FORM3, 5, MT_BOSS5, 1},
    {MT_MIDBOSS6A, 6, MT_MIDBOSS6A, 0},
    {MT_MIDBOSS6B, 6, MT_MIDBOSS6B, 0},
    {MT_BOSS6, 6, MT_BOSS6, 0},
    {MT_BOSS6_FORM2, 6, MT_BOSS6, 4500},
    {MT_BOSS6_FINAL, 6, MT_BOSS6_FINAL, 0},
    {MT_TRUEBOSS, 7, MT_TRUEBOSS, 0},
    {MT_TRUEBOSS_FORM2, 7, MT_TRUEBOSS, 3300},
    {MT_TRUEBOSS_FORM3, 7, MT_TRUEBOSS, 1500},
};

const StageRecord* const STAGE_RECORDS[8] = {nullptr, &STAGE1, &STAGE2, &STAGE3, &STAGE4, &STAGE5, &STAGE6, &STAGE7};

// The arrival row of a stage that brings in the given first form.
const Row* ArrivalRow(int stage, int firstForm) {
    const StageRecord& r = *STAGE_RECORDS[stage];
    for (Rows rows : {r.continuous, r.ungated, r.gated, r.tail})
        for (const Row& row : rows)
            if (row.arrival && row.arrival->boss.type == firstForm) return &row;
    return nullptr;
}

// The arrival and its frame; the final form of stage 6 arrives with its
// stage's boss.
const Arrival* ArrivalOf(const ArenaBoss& a, int& frame) {
    const bool finalForm = a.firstForm == MT_BOSS6_FINAL;
    const Row* row = ArrivalRow(a.stage, finalForm ? MT_BOSS6 : a.firstForm);
    if (!row) return nullptr;
    frame = row->when.a;
    return finalForm ? &FINAL_FORM6_ARRIVAL : row->arrival;
}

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

void BringIn(const ArenaBoss& a) {
    int frame = 0;
    const Arrival* arrival = ArrivalOf(a, frame);
    if (!arrival) return;
    if (SceneLevel) Difficulty = SceneLevel;
    FrameCounter = frame - 1;  // the coming frame is the arrival frame
    for (float& w : BossWork) w = 0;
    // as the stage's arrival does: what comes before the boss (the ship the
    // stage-3 boss rides in on), the boss, then its parts
    float parent = ENEMY_SLOTS - 1;  // no parent yet
    for (const Spawn& before : arrival->before) SpawnEntry(before, frame, 0, parent);
    // EnterBossPhase
    BossActive = 1;
    BossCuePlayed = 0;
    Spawn boss = arrival->boss;
    boss.type = a.type;
    if (a.formHp > 0) boss.hp = a.formHp;
    const int s = SpawnEntry(boss, frame, 0, parent);
    if (s < 0) return;
    BossSlot = s;
    if (a.formHp > 0) {
        // a later form starts where and as the first form left it
        EnemyTable.maxHp[s] = arrival->boss.hp.c;
        const struct {
            int type;
            float x, y, scale, maxHp;
        } later[] = {{MT_BOSS2_CORE, 320, 110, 1, 3000},
                     {MT_MIDBOSS3_LASERS, 318, 110, 1, 2000},
                     {MT_BOSS3_FORM2, 320, 100, 1, 3600},
                     {MT_BOSS3_FORM3, 320, 100, 1, 3600}};
        for (const auto& l : later)
            if (l.type == a.type) {
                EnemyTable.x[s] = l.x;
                EnemyTable.y[s] = l.y;
                EnemyTable.hScale[s] = EnemyTable.vScale[s] = l.scale;
                EnemyTable.maxHp[s] = l.maxHp;
                EnemyTable.alpha[s] = 255;
            }
    }
    if (boss.link == Link::Params) {
        // the ground boss, on the backdrop where this arena's scroll has it
        EnemyTable.groundY[s] = BackdropScroll + 130;
    }
    LateFormSetUp(a.type, s);
    for (const Spawn& part : arrival->parts) SpawnEntry(part, frame, 0, parent);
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
