// The boss framework: the form table and the behaviour that runs a row.
#include "enemies/boss.h"

#include <cmath>
#include <cstdlib>

#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "enemies/kit.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "playfield/sound.h"
#include "shell/clock.h"
#include "shell/state.h"
#include "stages/stage_state.h"

namespace {

EnemyTableFields& T = EnemyTable;

using E = BossEntryKind;
using L = BossLeaveRule;
using End = BossEnd;
using R = ResumeRule;
constexpr uint8_t CANCEL = ON_CANCEL_BOSS_LASERS, OWN = ON_CANCEL_OWN_LASERS, CONVERT = ON_CONVERT,
                  BURST = ON_BURST;
constexpr uint32_t BLUE_HALO = 0xFF0000FF, TEAL_HALO = 0xFF065279;

// Columns: type; entry, amount, end, halo; loopAt, loopTo, leave; hpAtMost,
// ageLimit, frameLimit, onTrigger, hpAfter, maxHpAfter, deathAge; endAge, end,
// nextType, nextAge, clearFrame, resume, explodeEvery, sink; attack, dying, ending.
// Loops written 0, 0 are made by the attack itself (they depend on the fight).
// Type 32 ends on hp <= 0; its second form takes over with hp 1000.
const BossForm BossForms[] = {
    {7, E::Rise, 0, 0, 0, 0, 0, L::None, 0, 0, 3600, 0, KEEP, KEEP, -200, -20, End::MidBoss, 0, 0, 0, R::None, 1, 0, Boss7Attack, nullptr, nullptr},
    {9, E::Rainbow, 0, 0, BLUE_HALO, 0, 0, L::None, 0, 8501, 0, CANCEL, KEEP, KEEP, -200, -20, End::StageClear, 0, 0, 99900, R::None, 3, 0, Boss9Attack, nullptr, nullptr},
    {19, E::Plain, 0, 0, 0, 0, 0, L::SinkOnGround, 500, 0, 0, BURST, KEEP, KEEP, -200, 0, End::None, 20, 0, 0, R::None, 1, 0, Boss19Attack, nullptr, nullptr},
    {20, E::Plain, 0, 0, 0, 0, 0, L::SinkOnGround, 0, 0, 0, 0, KEEP, KEEP, -200, -20, End::MidBoss, 0, 0, 0, R::None, 1, 0, Boss20Attack, nullptr, nullptr},
    {24, E::Rainbow, 5.4f, 120, TEAL_HALO, 1680, 120, L::None, 1200, 0, 10000, CANCEL, 1200, KEEP, -200, -100, End::NextForm, 25, 0, 0, R::None, 1, 0, Boss24Attack, nullptr, nullptr},
    {25, E::Plain, 0, 0, 0, 0, 0, L::None, 0, 2001, 0, OWN, KEEP, KEEP, -200, -20, End::StageClear, 0, 0, 99900, R::None, 1, 0, Boss25Attack, nullptr, nullptr},
    {32, E::Slide, 7, 120, 0, 1450, 100, L::RiseAway, 0, 0, 0, CANCEL, 1000, KEEP, -200, -100, End::NextForm, 33, 0, 0, R::None, 1, 0, Boss32Attack, nullptr, nullptr},
    {33, E::Plain, 0, 0, 0, 0, 0, L::RiseAway, 0, 0, 0, CANCEL, KEEP, KEEP, -200, -20, End::MidBoss, 0, 0, 0, R::None, 1, 0, Boss33Attack, nullptr, nullptr},
    {35, E::Plain, 0, 0, 0, 900, 250, L::None, 2400, 0, 0, CANCEL, 2400, KEEP, -200, -140, End::NextForm, 36, 0, 0, R::None, 1, 0, Boss35Attack, nullptr, nullptr},
    {36, E::Plain, 0, 0, 0, 845, 45, L::None, 1000, 0, 0, CANCEL, 1000, KEEP, -200, -140, End::NextForm, 38, 0, 0, R::None, 1, 0, Boss36Attack, nullptr, nullptr},
    {38, E::Plain, 0, 0, 0, 645, 45, L::None, 0, 0, 0, CANCEL, KEEP, KEEP, -200, -20, End::StageClear, 0, 0, 99900, R::None, 1, 0, Boss38Attack, nullptr, nullptr},
    {43, E::Slide, 7, 120, 0, 0, 0, L::None, 1500, 0, 0, 0, 1500, KEEP, -200, -100, End::NextForm, 44, 0, 0, R::None, 1, 0, Boss43Attack, nullptr, nullptr},
    {44, E::Plain, 0, 0, 0, 410, 50, L::None, 0, 0, 0, 0, KEEP, KEEP, -200, -100, End::Resume, 0, 0, 0, R::Frame7610, 1, 0, Boss44Attack, nullptr, nullptr},
    {45, E::Plain, 0, 0, 0, 1800, 360, L::None, 0, 0, 0, 0, KEEP, KEEP, -200, -100, End::NextForm, 47, 0, 0, R::None, 1, 0, Boss45Attack, nullptr, nullptr},
    {47, E::Plain, 0, 0, 0, 1500, 100, L::None, 0, 0, 0, 0, KEEP, KEEP, -200, -100, End::NextForm, 48, 0, 0, R::None, 1, 0, Boss47Attack, nullptr, Boss47Ending},
    {48, E::Plain, 0, 0, 0, 320, 99, L::None, 0, 0, 0, OWN | CONVERT, KEEP, KEEP, -200, -20, End::StageClear, 0, 0, 99900, R::None, 1, 0, Boss48Attack, nullptr, nullptr},
    {60, E::Plain, 0, 0, 0, 0, 0, L::None, 0, 0, 0, 0, KEEP, KEEP, -200, -80, End::Resume, 0, 0, 0, R::ByBackdrop, 1, 0, Boss60Attack, nullptr, nullptr},
    {64, E::Plain, 0, 0, 0, 0, 0, L::None, 0, 0, 0, 0, KEEP, KEEP, -200, -80, End::Resume, 0, 0, 0, R::ByCycle, 1, 0, Boss64Attack, nullptr, nullptr},
    {67, E::Plain, 0, 0, 0, 2720, 499, L::None, 0, 0, 0, 0, KEEP, KEEP, -200, -100, End::NextForm, 68, 0, 0, R::None, 1, 0, Boss67Attack, BossHullDying, nullptr},
    {68, E::Plain, 0, 0, 0, 2640, 0, L::None, 0, 0, 0, CONVERT, 1, 1000, -200, -20, End::Custom, 0, 0, 0, R::None, 1, 0, Boss68Attack, BossHullDying, Boss68Ending},
    {69, E::Plain, 0, 0, 0, 0, 0, L::None, 0, 0, 0, OWN | CONVERT, KEEP, KEEP, -200, -20, End::StageClear, 0, 0, 99850, R::None, 1, 0, Boss69Attack, nullptr, nullptr},
    {77, E::Plain, 0, 0, 0, 0, 0, L::None, 0, 0, 0, 0, KEEP, KEEP, -200, -80, End::MidBossConvert, 0, 0, 0, R::None, 1, 0, Boss77Attack, Boss77Dying, nullptr},
    {82, E::Plain, 0, 0, 0, 1300, 100, L::None, 0, 0, 0, 0, KEEP, KEEP, -200, -40, End::MidBossQuiet, 0, 0, 0, R::None, 1, 0, Boss82Attack, nullptr, nullptr},
    {84, E::Plain, 0, 0, 0, 2750, 499, L::None, 0, 0, 0, OWN, KEEP, KEEP, -200, -100, End::NextForm, 87, 150, 0, R::None, 1, 0, Boss84Attack, Boss84Dying, Boss84Ending},
    {87, E::Plain, 0, 0, 0, 1400, 400, L::None, 0, 0, 0, OWN | CONVERT, KEEP, KEEP, -200, -20, End::Custom, 0, 0, 0, R::None, 1, 0, Boss87Attack, Boss87Dying, Boss87Ending},
    {88, E::Plain, 0, 0, 0, 1500, 300, L::None, 0, 0, 0, OWN | CONVERT, KEEP, KEEP, -200, -50, End::StageClear, 0, 0, 99850, R::None, 1, 0, Boss88Attack, Boss88Dying, nullptr},
    {89, E::TrueBoss, 0, 0, 0, 0, 0, L::None, 3300, 0, 0, OWN | CONVERT, KEEP, KEEP, 0, 0, End::None, 90, 0, 0, R::None, 1, 0, Boss89Attack, nullptr, nullptr},
    {90, E::TrueBoss, 0, 0, 0, 1500, 100, L::None, 1500, 0, 0, OWN | CONVERT, KEEP, KEEP, 0, 0, End::None, 92, 0, 0, R::None, 1, 0, Boss90Attack, nullptr, nullptr},
    {92, E::TrueBoss, 0, 0, 0, 0, 0, L::None, 0, 0, 0, OWN | CONVERT, KEEP, KEEP, -300, -50, End::StageClear, 0, 0, 99850, R::None, 1, 0, Boss92Attack, Boss92Dying, nullptr},
};

hgeSprite* Sprite(int s) { return T.sprite[s]; }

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
        if (FrameCounter < 4200) break;
        T.groundY[s] -= 1.3f;
        T.intangible[s] = 1;
        if (FrameCounter >= 4250) BossActive = 0;
        if (T.y[s] >= 700) FreeEnemy(s);
        break;
    case L::RiseAway:
        if (FrameCounter < 6800) break;
        BossActive = 0;
        T.y[s] -= (FrameCounter - 6800) * 0.03f;
        break;
    }
}

bool Triggered(int s, const BossForm& f) {
    return T.hp[s] <= f.hpAtMost || (f.ageLimit != 0 && T.age[s] >= f.ageLimit) ||
           (f.frameLimit != 0 && FrameCounter >= f.frameLimit);
}

void ChangeForm(int s, int type, int age) {
    T.type[s] = type;
    T.age[s] = age;
    if (T.hp[s] <= 0) T.hp[s] = T.maxHp[s];  // a form never starts dead
}

bool EndsFight(End e) { return e == End::MidBoss || e == End::Resume || e == End::MidBossConvert || e == End::MidBossQuiet; }

}  // namespace

const BossForm* BossFormOf(int type) {
    for (const BossForm& f : BossForms)
        if (f.type == type) return &f;
    return nullptr;
}

int BossAt() { return EnemySlotOf((float)BossSlot); }

bool BossDown() {
    const int b = BossAt();
    return T.free[b] != 0 || T.hp[b] <= 0 || T.age[b] < 0;
}

uint32_t RainbowColour(int age) {
    HslToRgb((age % 120) / 120.0, 1, 0.5);
    const double c = std::trunc(2.1 * age) * 16777216.0 + HslRed * 65536 + HslGreen * 256 + HslBlue;
    return (uint32_t)(int64_t)c;
}

void RainbowEntry(int s, uint32_t halo, bool flash) {
    const int age = T.age[s];
    hgeSprite* sp = Sprite(s);
    if (age < 121) {
        sp->SetColor(RainbowColour(age));
        sp->SetBlendMode(BLEND_COLORMUL_ALPHAADD);
    }
    if (age == 120) {
        sp->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
        sp->SetColor(0xFFFFFFFF);
        if (flash) SpawnEffect(5, 64, 96, 8, 8, 320, 240, 60, 60, 0, 0.2f, 10, 255, 255, 255, 255, 0, 0);
    }
    if (age >= 121) BossHalo(s, halo);
}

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

void ReaimMove(int s, int from, int to) {
    const int age = T.age[s];
    if (Every(age, from, to, 120)) {
        T.heading[s] = Aim(s);
        BossWork[2] = (float)age;
    }
    if (age > from) {
        const int t = (int)BossWork[2];
        EnemySpeedPulse(1, t + 120, t + 1, s);
    }
}

int ResumeFrame(ResumeRule rule) {
    switch (rule) {
    case R::Frame7610: return 7610;
    case R::ByBackdrop: return (int)((BackdropScroll - 1697) / 0.7f) + 5500;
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
        SoundRequest[SOUND_LARGE_EXPLOSION] = 1;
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
        SoundRequest[SOUND_LARGE_EXPLOSION] = 1;
        BossActive = 0;
        FreeEnemy(s);
        break;
    case End::MidBossQuiet:
        SoundRequest[SOUND_LARGE_EXPLOSION] = 1;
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
    if (f->ending) f->ending(s);
}

bool BossTrigger(int s) {
    const BossForm* f = BossFormOf(T.type[s]);
    if (!f || !Triggered(s, *f)) return false;
    if (f->onTrigger & ON_CANCEL_BOSS_LASERS) CancelEnemyLasers(BossSlot);
    if (f->onTrigger & ON_CANCEL_OWN_LASERS) CancelEnemyLasers(s);
    if (f->onTrigger & ON_CONVERT) ConvertBulletsToItems();
    if (f->hpAfter != KEEP) T.hp[s] = f->hpAfter;
    if (f->maxHpAfter != KEEP) T.maxHp[s] = f->maxHpAfter;
    if (f->onTrigger & ON_BURST) {
        SoundRequest[SOUND_EXPLOSION] = 1;
        for (int i = 0; i < 15; ++i) DeathExplosion(s);
    }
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
    if (!f) return Mode(s);
    const int mode = Mode(s);
    if (T.age[s] < 0) {
        if (f->dying) f->dying(s);
        if (DeathSequence(s, DeathStyle{f->endAge, f->sink, 100, f->explodeEvery})) RunBossEnding(s);
        return mode;
    }
    EntryStep(s, *f);
    if (f->attack) f->attack(s);
    if (T.free[s] || T.type[s] != f->type) return mode;
    if (f->loopAt != 0 && T.age[s] == f->loopAt) T.age[s] = f->loopTo;
    LeaveStep(s, *f);
    if (T.free[s]) return mode;
    BossTrigger(s);
    return mode;
}
