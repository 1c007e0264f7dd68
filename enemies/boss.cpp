// The boss framework: the lookup of a form row and the behaviour that runs it.
#include "enemies/boss.h"

#include <cassert>
#include <cmath>
#include <cstdlib>

#include "core/clock.h"
#include "core/sound.h"
#include "core/sound_place.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/boss_rows.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/kit.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/player.h"

namespace {

using namespace boss_rows;

EnemyTableFields& T = EnemyTable;

hgeSprite* Sprite(int s) { return T.sprite[s]; }

// The row's entry movement, run on each step while the boss is alive. For the pulses entryEnd is
// the divisor of the decay, so it must not be 0: amount 6 with entryEnd 60 adds 6 at age 1 and
// then takes off 0.1 a step.
void EntryStep(int s, const BossForm& f) {
    const int age = T.age[s];
    Entry(s);
    switch (f.entry) {
        case E::Plain: break;
        case E::Rainbow:
            if (age < 121) {
                if (f.entryAmount > 0) {
                    EnemySpeedPulse(f.entryAmount, f.entryEnd, 0, s);
                } else {
                    T.x[s] += 0.5f;
                    T.y[s] -= 0.25f;
                }
            }
            RainbowEntry(s, f.halo, true);
            break;
        case E::Slide:
            if (age <= f.entryEnd + 1) EnemySpeedPulse(f.entryAmount, f.entryEnd, 0, s);
            break;
        case E::Rise:
            if (age <= 100) {
                T.y[s] -= 4;
                T.hScale[s] -= 0.004f;
                T.vScale[s] -= 0.004f;
            }
            break;
        case E::TrueBoss:
            if (InvulnTimer >= 1) T.intangible[s] = 1;
            break;
    }
}

void LeaveStep(int s, const BossForm& f) {
    switch (f.leave) {
        case L::None: break;
        case L::SinkOnGround:
            // Timed by the stage clock, not the boss's age: sinking starts at 4200, the fight is
            // released at 4250, and the slot is freed once y reaches 700.
            if (FrameCounter < 4200) break;
            T.groundY[s] -= 1.3f;
            T.intangible[s] = 1;
            if (FrameCounter >= 4250) BossActive = 0;
            if (T.y[s] >= 700) FreeEnemy(s);
            break;
        case L::RiseAway:
            if (FrameCounter < 6800) break;
            BossActive = 0;
            // The step grows with the clock: 0 pixels at frame 6800, 3 at frame 6900.
            T.y[s] -= (FrameCounter - 6800) * 0.03f;
            break;
    }
}

// The hp test applies to every row; an ageLimit or frameLimit of 0 means that there is no such
// limit.
bool Triggered(int s, const BossForm& f) {
    return T.hp[s] <= f.hpAtMost || (f.ageLimit != 0 && T.age[s] >= f.ageLimit) ||
           (f.frameLimit != 0 && FrameCounter >= f.frameLimit);
}

void ChangeForm(int s, int type, int age) {
    T.type[s] = type;
    T.age[s] = age;
    // The refill reads maxHp, so a new maximum has to be stored before this call, as BossTrigger
    // does.
    if (T.hp[s] <= 0) T.hp[s] = T.maxHp[s];  // a form never starts dead
}

// The ends that hand the timeline back in mid-stage. StageClear is not among them, so it takes
// effect even when BossActive is already 0.
bool EndsFight(End e) {
    return e == End::MidBoss || e == End::Resume || e == End::MidBossConvert || e == End::MidBossQuiet;
}

}  // namespace

const std::span<const BossForm>* const BossFormLists[BOSS_FORM_LISTS] = {
    &Stage1BossForms, &Stage2BossForms, &Stage3BossForms, &Stage4BossForms,
    &Stage5BossForms, &Stage6BossForms, &Stage7BossForms,
};

// The first row with the type wins, searching from stage 1 on; null when no list has it.
const BossForm* BossFormOf(int type) {
    for (const std::span<const BossForm>* list : BossFormLists)
        for (const BossForm& f : *list)
            if (f.type == type) return &f;
    return nullptr;
}

int BossAt() { return EnemySlotOf(static_cast<float>(BossSlot)); }

// A negative age means that the death sequence is running, so a dying boss already counts as down.
bool BossDown() {
    const int b = BossAt();
    return T.free[b] != 0 || T.hp[b] <= 0 || T.age[b] < 0;
}

// Hue goes round once in 120 frames while alpha climbs by 2.1 a frame: age 60 gives hue 0.5 and
// alpha 126. From age 122 alpha would pass 255; RainbowEntry stops asking after 120.
uint32_t RainbowColour(int age) {
    HslToRgb((age % 120) / 120.0, 1, 0.5);
    const double c = std::trunc(2.1 * age) * 16777216.0 + HslRed * 65536 + HslGreen * 256 + HslBlue;
    return static_cast<uint32_t>(static_cast<int64_t>(c));
}

void RainbowEntry(int s, uint32_t halo, bool flash) {
    const int age = T.age[s];
    hgeSprite* sp = Sprite(s);
    if (age < 121) {
        sp->SetColor(RainbowColour(age));
        sp->SetBlendMode(BLEND_COLORMUL_ALPHAADD);
    }
    // Age 120 also passes the test above, so this has to come second to leave the sprite white and
    // normally blended.
    if (age == 120) {
        sp->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
        sp->SetColor(0xFFFFFFFF);
        if (flash) SpawnEffect(5, 64, 96, 8, 8, 320, 240, 60, 60, 0, 0.2f, 10, 255, 255, 255, 255, 0, 0);
    }
    if (age >= 121) BossHalo(s, halo);
}

// Renders an enlarged additive copy at once, its scale swinging between 1.2 (age 0) and 1.1 (age
// 50) every 100 frames, then puts back normal blending for later draws of the same sprite.
void BossHalo(int s, uint32_t colour) {
    hgeSprite* sp = Sprite(s);
    const float k = std::abs(T.age[s] % 100 - 50) / 500.0f + 1.1f;
    sp->SetBlendMode(BLEND_COLORMUL_ALPHAADD);
    sp->SetColor(colour);
    sp->SetTextureRect(T.srcX[s], T.srcY[s], T.srcW[s], T.srcH[s]);
    sp->RenderEx(T.x[s], T.y[s], 0, k, k);
    EnemyTint(s);
    sp->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
}

// The clock value at which the stage goes on. ByBackdrop: scroll 1767 gives 70 / 0.7 + 5500 =
// 5600. ByCycle keeps the phase of a 300-frame cycle: 10250 gives 50 + 9900 = 9950.
int ResumeFrame(ResumeRule rule) {
    switch (rule) {
        case R::Frame7610: return 7610;
        case R::ByBackdrop: return static_cast<int>((BackdropScroll - 1697) / 0.7f) + 5500;
        case R::ByCycle: return (FrameCounter - 9600) % 300 + 9900;
        case R::None: break;
    }
    return FrameCounter;
}

void BossLeave(int s) {
    T.age[s] = 2000;
    BossActive = 0;
    T.heading[s] = 220;
    T.speed[s] = 3;
    const BossForm* f = BossFormOf(T.type[s]);
    // The clock moves here for a boss that leaves; RunBossEnding then finds BossActive at 0 and
    // does not move it again.
    if (f && f->end == End::Resume) FrameCounter = ResumeFrame(f->resume);
}

void RunBossEnding(int s) {
    const BossForm* f = BossFormOf(T.type[s]);
    if (!f) return;
    if (EndsFight(f->end) && BossActive == 0) {  // it had already left the fight
        EndWithSound(s);
        return;
    }
    switch (f->end) {
        case End::None: break;
        case End::NextForm:
            KillEnemy(s);
            RaiseSoundAt(SOUND_LARGE_EXPLOSION, T.x[s]);
            // Comes after KillEnemy, which still sees the beaten form's type; the new age and
            // refilled hp bring the slot back to life.
            ChangeForm(s, f->nextType, f->nextAge);
            break;
        case End::MidBoss:
            EndWithSound(s);
            BossActive = 0;
            break;
        case End::Resume:
            EndWithSound(s);
            BossActive = 0;
            FrameCounter = ResumeFrame(f->resume);
            break;
        case End::MidBossConvert:
            ConvertBulletsToItems();
            RaiseSoundAt(SOUND_LARGE_EXPLOSION, T.x[s]);
            BossActive = 0;
            FreeEnemy(s);
            break;
        case End::MidBossQuiet:
            RaiseSoundAt(SOUND_LARGE_EXPLOSION, T.x[s]);
            BossActive = 0;
            FreeEnemy(s);
            break;
        case End::StageClear:
            EndWithSound(s);
            BossActive = 0;
            StageClearFlag = 1;
            FrameCounter = f->clearFrame;
            break;
        case End::Custom:
            if (!f->ending) EndWithSound(s);
            break;
    }
    // Runs after the common part, when the slot may already be free or hold the next form; f still
    // points to the finished form's row.
    if (f->ending) f->ending(s);
}

bool BossTrigger(int s) {
    const BossForm* f = BossFormOf(T.type[s]);
    if (!f || !Triggered(s, *f)) return false;
    if (f->onTrigger & ON_CANCEL_BOSS_LASERS) CancelEnemyLasers(BossSlot);
    if (f->onTrigger & ON_CANCEL_OWN_LASERS) CancelEnemyLasers(s);
    if (f->onTrigger & ON_CONVERT) ConvertBulletsToItems();
    // Both values are stored before ChangeForm: with hp at 0 and a new maximum of 500, the next
    // form starts with 500.
    if (f->hpAfter != KEEP) T.hp[s] = f->hpAfter;
    if (f->maxHpAfter != KEEP) T.maxHp[s] = f->maxHpAfter;
    if (f->onTrigger & ON_BURST) {
        RaiseSoundAt(SOUND_EXPLOSION, T.x[s]);
        for (int i = 0; i < 15; ++i) DeathExplosion(s);
    }
    // End::None switches form on the spot. Every other end, NextForm included, goes through the
    // death sequence first and is settled in RunBossEnding.
    if (f->end == End::None) {
        ChangeForm(s, f->nextType, f->nextAge);
    } else {
        StartDeathSequence(s);
        T.age[s] = f->deathAge;
    }
    return true;
}

int BossBehaviour(int s) {
    const BossForm* f = BossFormOf(T.type[s]);
    assert(f && "a type routed to the boss behaviour has a form row");
    if (!f) return Mode(s);
    // Taken before the steps below can change the type or free the slot.
    const int mode = Mode(s);
    // While dying, the attack, leave and trigger steps are skipped, so the trigger cannot fire
    // again.
    if (T.age[s] < 0) {
        if (f->dying) f->dying(s);
        if (DeathSequence(s, DeathStyle{f->endAge, f->sink, 100, f->explodeEvery})) RunBossEnding(s);
        return mode;
    }
    EntryStep(s, *f);
    if (f->attack) f->attack(s);
    // The attack may have freed the slot or changed its form, and then this row no longer applies.
    if (T.free[s] || T.type[s] != f->type) return mode;
    // The rewind comes before the trigger test, so an ageLimit equal to loopAt sees loopTo
    // instead.
    if (f->loopAt != 0 && T.age[s] == f->loopAt) T.age[s] = f->loopTo;
    LeaveStep(s, *f);
    if (T.free[s]) return mode;
    BossTrigger(s);
    return mode;
}
