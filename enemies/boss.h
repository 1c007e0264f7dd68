// Boss framework: every mid-boss and boss form is one row of a table by type,
// and the generic behaviour BossBehaviour runs any row.
//
// How a form is built
//   1. Its row, in the file of its stage's bosses (enemies/boss_stageN.cpp,
//      at the end, beside its routines), holds the data: how it enters, where
//      its cycle loops, what ends the form (hp threshold, age or FrameCounter
//      limit), what the trigger does at once (cancel lasers, reset hp, convert
//      bullets, a burst of explosions), the death sequence and its end age,
//      how the form ends (next form, mid-boss end, resume the stage, stage
//      clear, or a custom ending routine), and the routines it runs, named
//      after its type (MT_BOSS3_FORM2: Boss3Form2Attack).
//   2. The attack routine (BossAttackFn) runs every frame with age >= 0 after
//      the entry. It fires by the boss's age using core/clock.h and the kit,
//      one routine per form, one comment line per form saying what the player
//      sees. It may move the boss; it must not free it (return after a type
//      change it makes itself).
//   3. The type row in enemy_types.cpp points at BossBehaviour. Every such
//      type has exactly one form row (a test holds it).

// One frame of BossBehaviour (slot):
//   age < 0  : the death sequence: the row's `dying` hook (if any), sound 8
//              every 8 frames, two explosions (every `explodeEvery` frames of
//              FrameCounter), sinking; on the row's endAge the ending runs.
//   age >= 0 : entry (intangible while age < the type's entry threshold, the
//              rainbow tint, flash and halo, or the slide/rise movement), the
//              attack, the loop point (age == loopAt: age := loopTo), the
//              leaving rule, then the trigger test.
//
// The trigger (hp <= hpAtMost, or age >= ageLimit, or FrameCounter >=
// frameLimit, the last two only when not 0): cancel lasers of BossSlot (or
// its own), ConvertBulletsToItems, hp := hpAfter, maxHp := maxHpAfter; then
// either an immediate change (type := next, age := nextAge) or the death
// sequence (intangible := 1, age := deathAge, usually -200).
//
// Endings (on the frame age == endAge, the frame after the death sequence's
// last explosion frame): see BossEnd. A boss destroyed after it left the
// fight (BossActive already 0, see BossLeave) only does KillEnemy, sound 7,
// free: the fight's ending is not run twice.
//
// Helpers for attack routines:
//   BossAt(slot)            the slot in BossSlot (always a valid index)
//   RainbowEntry(...)       the rainbow entry of types 9, 10 and 24, callable by
//                           parts that enter with the boss
//   BossHalo(slot, colour)  the pulsing additive halo
//   BossLeave(slot)         the "end of cycle" leaving of 60, 64, 77, 82
//   ResumeFrame(rule)       the FrameCounter a resuming mid-boss writes
//   RunBossEnding(slot)     the row's ending, for routines that end a fight
//                           outside the death sequence
//
// The stage-6 music change fits as: row MT_BOSS6_FORM2's `dying` hook fades the music for
// -200 <= age < -100, and its ending is BossEnd::Custom with a routine that
// kills and frees the old slot, spawns type 88, writes BossSlot and swaps the
// music stream. Row MT_TRUEBOSS_FORM3's `dying` hook converts bullets every 8 frames.
#pragma once

#include <cstdint>
#include <span>

using BossAttackFn = void (*)(int slot);
using BossHookFn = void (*)(int slot);

enum class BossEntryKind : uint8_t {
    Plain,     // only the entry threshold
    Rainbow,   // types 9 and 24: rainbow fade-in, flash at 120, halo from 121
    Slide,     // EnemySpeedPulse (entryAmount, entryEnd, 0) every frame of entry
    Rise,      // type 7: y -= 4 and scale -= 0.004 per frame while age <= 100
    TrueBoss,  // also intangible whenever InvulnTimer >= 1
};

enum class BossEnd : uint8_t {
    None,            // the form changes at once on its trigger; no death sequence
    NextForm,        // KillEnemy, sound 7, type := nextType, age := nextAge
    MidBoss,         // KillEnemy, sound 7, BossActive := 0, free
    Resume,          // as MidBoss, then FrameCounter := ResumeFrame(resume)
    MidBossConvert,  // ConvertBulletsToItems, sound 7, BossActive := 0, free
    MidBossQuiet,    // sound 7, BossActive := 0, free
    StageClear,      // KillEnemy, sound 7, BossActive := 0, free, StageClearFlag := 1, FrameCounter := clearFrame
    Custom,          // the row's `ending` routine
};

enum class ResumeRule : uint8_t {
    None,
    Frame7610,   // stage 4 mid-boss
    ByBackdrop,  // trunc((BackdropScroll - 1697) / 0.7) + 5500
    ByCycle,     // (FrameCounter - 9600) mod 300 + 9900
};

enum class BossLeaveRule : uint8_t {
    None,
    SinkOnGround,  // 19, 20: from FrameCounter 4200 fall back along groundY
    RiseAway,      // 32, 33: from FrameCounter 6800 rise ever faster
};

// Trigger actions.
enum : uint8_t {
    ON_CANCEL_BOSS_LASERS = 1,  // CancelEnemyLasers (BossSlot)
    ON_CANCEL_OWN_LASERS = 2,   // CancelEnemyLasers (slot)
    ON_CONVERT = 4,             // ConvertBulletsToItems
    ON_BURST = 8,               // sound 8 and 15 explosions (type 19)
};

constexpr float KEEP = -1e30f;  // hpAfter / maxHpAfter: unchanged
constexpr float FULL = -2e30f;  // hpAfter: := maxHp

// One boss form. A row names only what differs from these defaults: a plain
// entry, no cycle or trigger, hp kept, the death sequence from -200.
struct BossForm {
    int16_t type = 0;
    // entry
    BossEntryKind entry = BossEntryKind::Plain;
    float entryAmount = 0;  // Slide: the pulse
    int16_t entryEnd = 0;   // Slide: its end age
    uint32_t halo = 0;      // Rainbow: the halo colour
    // cycle
    int16_t loopAt = 0, loopTo = 0;  // 0, 0: none (or looped by the attack itself)
    BossLeaveRule leave = BossLeaveRule::None;
    // trigger
    float hpAtMost = 0;
    int16_t ageLimit = 0;    // 0: none
    int32_t frameLimit = 0;  // 0: none
    uint8_t onTrigger = 0;
    float hpAfter = KEEP, maxHpAfter = KEEP;
    int16_t deathAge = -200;  // age the death sequence starts from
    // ending
    int16_t endAge = 0;
    BossEnd end = BossEnd::None;
    int16_t nextType = 0, nextAge = 0;
    int32_t clearFrame = 0;  // StageClear: 99900 or 99850
    ResumeRule resume = ResumeRule::None;
    uint8_t explodeEvery = 1;  // death explosions on FrameCounter mod this = 0
    float sink = 0;            // y += sink per frame of the sequence
    // routines
    BossAttackFn attack = nullptr;  // age >= 0, after the entry
    BossHookFn dying = nullptr;     // each frame of the death sequence, before the explosions
    BossHookFn ending = nullptr;    // BossEnd::Custom
};

// The form rows of each stage's bosses, kept beside the routines they name
// (enemies/boss_stageN.cpp).
extern const std::span<const BossForm> Stage1BossForms, Stage2BossForms, Stage3BossForms, Stage4BossForms,
    Stage5BossForms, Stage6BossForms, Stage7BossForms;
constexpr int BOSS_FORM_LISTS = 7;
extern const std::span<const BossForm>* const BossFormLists[BOSS_FORM_LISTS];

// The row of a boss form, or null.
const BossForm* BossFormOf(int type);

// The behaviour of every boss form.
int BossBehaviour(int slot);

// The enemy in BossSlot (slot 400, always free, when BossSlot is out of range).
int BossAt();
// The boss is gone, dead or in its death sequence: its companions die.
bool BossDown();

// Rainbow entry of a boss or a part that enters with it: while age < 121 the
// picture is tinted through the hues and drawn additively; at 120 back to
// alpha blending and white (with the full-screen flash when `flash`); from 121
// the halo.
void RainbowEntry(int slot, uint32_t halo, bool flash);
// The pulsing additive halo drawn before the normal picture.
void BossHalo(int slot, uint32_t colour);
// Rainbow colour of an age: trunc(2.1 age) alpha over the hue (age mod 120)/120.
uint32_t RainbowColour(int age);

// A mid-boss that survived its cycle leaves: age := 2000, BossActive := 0,
// heading 220, speed 3 (and resuming mid-bosses write their FrameCounter).
void BossLeave(int slot);
int ResumeFrame(ResumeRule rule);

// Runs the row's ending now.
void RunBossEnding(int slot);
// The trigger test and its actions; true when it fired.
bool BossTrigger(int slot);
