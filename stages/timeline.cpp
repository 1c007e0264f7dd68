// The timeline interpreter and the operations every stage script shares.
#include "stages/timeline.h"

#include "core/practice.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "engine/platform.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"

namespace {

// Plays a stage from tables of rows. Each frame RunTimeline hands the record's tables to RunRows,
// which matches the rows against the frame and calls the routine of those that fire. Spawn rows go
// on through SpawnEntry, which evaluates the arguments, fills enemy slots and passes the parent
// slot from entry to entry by reference. What lasts between frames lives in globals such as
// FrameCounter, BossActive and BossWork, so the order of steps decides which values a row sees.
constexpr float FULL_TURN = 6.2831855f;

float Evaluate(const Num& v, int f, float eachValue) {
    if (v.each) return eachValue;
    float r = v.c + v.perFrame * static_cast<float>(f) + v.perLevel * static_cast<float>(Difficulty);
    // Rand() is drawn only for a random Num, so constants leave the sequence untouched. The
    // division is between integers: with rnd 10 and div 4 it adds 0, 1 or 2.
    if (v.rnd > 0) r += static_cast<float>((Rand() % v.rnd) / v.div);
    return r;
}

void SpawnList(std::span<const Spawn> list, int f, float eachValue, float& parent) {
    for (const Spawn& s : list) SpawnEntry(s, f, eachValue, parent);
}

// A practice game begun at its boss leaves the stage on this frame, once the
// stage's music has started, and comes back this long before the warning.
constexpr int BOSS_SKIP_FRAME = 3, BOSS_SKIP_LEAD = 60;

// The continuous table is not searched. With no exact warning row the result is 0, which puts the
// resume frame at -60, and SkipToBoss then returns without skipping.
int WarningFrame(const StageRecord& stage) {
    for (Rows rows : {stage.ungated, stage.gated, stage.tail})
        for (const Row& row : rows)
            if (row.run == RunWarning && row.when.form == Form::Exact) return row.when.a;
    return 0;
}

void WrapYaw() {
    // Takes off one turn at most, which is enough while a frame's yaw step stays below a full
    // turn.
    if (CameraPose.yaw > FULL_TURN) CameraPose.yaw -= FULL_TURN;
    if (CameraPose.yaw < -FULL_TURN) CameraPose.yaw += FULL_TURN;
}

// Only the camera, scroll and layer motion run through the skipped frames, so
// the backdrop stands where it would at the boss; nothing is spawned.
void SkipToBoss(const StageRecord& stage) {
    // With a warning at 3000, frames 3 to 2939 are replayed here and the caller carries on with
    // frame 2940 as its current frame.
    const int resume = WarningFrame(stage) - BOSS_SKIP_LEAD;
    if (resume <= FrameCounter) return;
    for (int f = FrameCounter; f < resume; ++f) {
        // Row routines may read the global instead of f, so it has to follow the loop.
        FrameCounter = f;
        OrderLayers();
        WrapYaw();
        RunRows(stage.continuous, f);
        StepLayersUndrawn();
    }
    FrameCounter = resume;
}

}  // namespace

// ---- shared operations -----------------------------------------------------

void EnterBossPhase() {
    BossActive = 1;
    BossCuePlayed = 0;
}

void ClearBossWork() {
    for (float& w : BossWork) w = 0.0f;
}

void StartStageMusic(const char* file, int level) { PlayMusic(file, ScalePercent(BgmVolume, level)); }

void MusicFadeStep(int w, int frame) {
    // With w = 100, frame 100 plays at the full BgmVolume, frame 150 at 50 percent of it and frame
    // 200 at 0.
    if (BgmChannel) EngineInterface->Channel_SetVolume(BgmChannel, ScalePercent(BgmVolume, w + 100 - frame));
}

void BossWarning() {
    PlayOneShot("SE/se_bosswarning.ogg", SeVolume);
    // Source and screen positions advance by the same 12 and 8, so the 20 by 14 tiles join into
    // one unbroken picture of 240 by 112.
    for (int j = 0; j < 20; ++j)
        for (int k = 0; k < 14; ++k)
            SpawnEffect(9, 272 + 12 * j, 8 * k, 12, 8, static_cast<float>(200 + 12 * j),
                        static_cast<float>(114 + 8 * k), 0, 1, 0, 0.21f, 9, 255, 255, 255, 255, 0, 0);
}

void MidBossAlarm(int fogSrcY) {
    for (int a = 0; a <= 10; ++a) {
        const float y = static_cast<float>(480 - 50 * a);
        SpawnEffect(19, 0, 192, 0, 64, 320, y, 1.2f, 1.2f, 100, 0.5f, 5, 255, 231, 52, 26, 0, 0);
        SpawnEffect(19, 0, 192, 0, 64, 320, y, 1.2f, 1.2f, 260, 0.5f, 5, 255, 231, 52, 26, 0, 0);
    }
    SpawnEffect(7, 0, fogSrcY, 0, 512, 320, 240, 1, 1, 0, 0.5f, 6, 155, 255, 255, 255, 0, 0);
}

void TimerHoldStep() {
    // Gives back the 1 that DrainComboGauge takes earlier in the same frame.
    HitGauge += 1;
    // A timer at zero is left alone, so a hold cannot start one.
    if (HyperTimer > 0) HyperTimer += 1;
}

bool NoBossActive() { return BossActive == 0; }

void AddYaw(float step, float) { CameraPose.yaw += step; }
void AddPitch(float step, float) { CameraPose.pitch += step; }
void AddScroll(float step, float) { BackdropScroll += step; }

// ---- spawning ----------------------------------------------------------------

int SpawnEntry(const Spawn& s, int f, float eachValue, float& parent) {
    int last = -1;
    // The arguments are evaluated anew for each copy, so random values differ between copies while
    // dx and dy add a fixed step.
    for (int j = 0; j < s.times; ++j) {
        // rand() order of a row: speed first, then x, then y.
        const float speed = Evaluate(s.speed, f, eachValue);
        const float x = Evaluate(s.x, f, eachValue) + s.dx * static_cast<float>(j);
        const float y = Evaluate(s.y, f, eachValue) + s.dy * static_cast<float>(j);
        const float heading = Evaluate(s.heading, f, eachValue);
        const float hp = Evaluate(s.hp, f, eachValue);
        // A child of a parent that found no room would die on its first step
        // and pay for a kill nobody made: it is not made either (its draws of
        // rand() above still happen, so the sequence stays the same).
        if (s.link == Link::Child && parent == NO_PARENT) continue;
        const int slot = SpawnEnemy(s.sheet, s.srcX, s.srcY, s.srcW, s.srcH, x, y, s.hScale, s.vScale, heading, s.depth,
                                    speed, s.type, hp, s.alpha);
        const bool made = slot >= 0 && slot < ENEMY_SPAWN_SLOTS;
        // LastSpawnedSlot still names an older enemy after a refused spawn:
        // its follow-up writes must not land there.
        switch (s.link) {
            case Link::None: break;
            case Link::Params:
                if (made) {
                    EnemyTable.groundX[slot] = s.p1;
                    EnemyTable.groundY[slot] = s.p2;
                    EnemyTable.variant[slot] = s.p3;
                }
                break;
            case Link::Variant:
                if (made) EnemyTable.variant[slot] = s.p3;
                // A refused parent replaces an earlier one with NO_PARENT, so the children after
                // it are dropped instead of attaching to the wrong enemy.
                parent = made ? static_cast<float>(slot) : NO_PARENT;
                break;
            case Link::Carrier: parent = made ? static_cast<float>(slot) : NO_PARENT; break;
            case Link::Child:
                if (made) EnemyTable.variant[slot] = parent;
                break;
        }
        // A later refused copy does not reset this; -1 means that no copy was made.
        if (made) last = slot;
    }
    return last;
}

// ---- row routines ------------------------------------------------------------

void RunSpawns(const Row& row, int match) {
    // Only a list row can match above index 0; any other form takes the first Each value.
    const float eachValue = row.each.v[match < 0 || match > 5 ? 0 : match];
    // Starts afresh for each firing, so a child can only attach to a parent listed before it in
    // the same row.
    float parent = NO_PARENT;
    if (row.spawns.empty())
        SpawnEntry(row.one, FrameCounter, eachValue, parent);
    else
        SpawnList(row.spawns, FrameCounter, eachValue, parent);
}

void RunPlain(const Row& row, int) {
    if (row.plain) row.plain();
}

void RunWithArgs(const Row& row, int) {
    if (row.withArgs) row.withArgs(row.a, row.b);
}

void RunMusic(const Row& row, int) { StartStageMusic(row.file, static_cast<int>(row.a)); }

void RunFade(const Row& row, int) { MusicFadeStep(static_cast<int>(row.a), FrameCounter); }

void RunWarning(const Row&, int) { BossWarning(); }

void RunAlarm(const Row& row, int) { MidBossAlarm(static_cast<int>(row.a)); }

void RunHold(const Row&, int) { TimerHoldStep(); }

void RunArrival(const Row& row, int) {
    const Arrival& a = *row.arrival;
    const int f = FrameCounter;
    // Shared by all three spawn steps, so parts can attach to the boss when its entry is a Carrier
    // or Variant.
    float parent = NO_PARENT;
    if (a.alarmS != NO_ALARM) MidBossAlarm(a.alarmS);
    SpawnList(a.before, f, 0, parent);
    // Comes before the boss and its parts are spawned, so they start with zeroed work values.
    if (a.clearWork) ClearBossWork();
    if (a.music) StartStageMusic(a.music, a.musicLevel);
    EnterBossPhase();
    const int slot = SpawnEntry(a.boss, f, 0, parent);
    if (slot >= 0) BossSlot = slot;
    SpawnList(a.parts, f, 0, parent);
}

// ---- the interpreter ---------------------------------------------------------

void RunRows(Rows rows, int f) {
    for (const Row& row : rows) {
        // The index is also handed to the routine, which lets RunSpawns pick the Each value of the
        // matched frame.
        const int match = row.when.Match(f);
        if (match >= 0 && row.run) row.run(row, match);
    }
}

void RunTimeline(const StageRecord& stage) {
    if (FrameCounter == -62 && stage.scene) stage.scene();
    // Runs before the steps below so that they already see the resumed frame.
    if (FrameCounter == BOSS_SKIP_FRAME && PracticeBeginsAtBoss()) SkipToBoss(stage);

    DrainComboGauge();
    if (stage.backdrop) stage.backdrop();

    OrderLayers();
    WrapYaw();

    RunRows(stage.continuous, FrameCounter);
    if (stage.loop.open && FrameCounter > 2 && stage.loop.open() && BgmChannel) {
        const float pos = EngineInterface->Channel_GetPos(BgmChannel);
        // Tests a range because the position is sampled once per frame and could step over a
        // single point.
        if (pos >= stage.loop.from && pos <= stage.loop.to)
            EngineInterface->Channel_SetPos(BgmChannel, stage.loop.jumpTo);
    }
    RunRows(stage.ungated, FrameCounter);
    // Read after the ungated rows, so an arrival there shuts this table on the same frame. An
    // arrival inside this table does not stop its remaining rows until the next frame.
    if (BossActive == 0) RunRows(stage.gated, FrameCounter);
    RunRows(stage.tail, FrameCounter);
}
