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
#include "playfield/sound_place.h"
#include "shell/clock.h"
#include "shell/state.h"
#include "stages/stage_state.h"

namespace {

EnemyTableFields& T = EnemyTable;

using E = BossEntryKind;
using L = BossLeaveRule;
using End = BossEnd;
using R = ResumeRule;
constexpr uint8_t CANCEL = ON_CANCEL_BOSS_LASERS, OWN = ON_CANCEL_OWN_LASERS, CONVERT = ON_CONVERT, BURST = ON_BURST;
constexpr uint32_t BLUE_HALO = 0xFF0000FF, TEAL_HALO = 0xFF065279;

// Each row names what differs from a plain form (see BossForm for the rest).
// Loops written 0, 0 are made by the attack itself (they depend on the fight).
// Type 32 ends on hp <= 0; its second form takes over with hp 1000.
// One form a line.
// clang-format off
const BossForm BossForms[] = {
    {.type = 7, .entry = E::Rise, .frameLimit = 3600, .endAge = -20, .end = End::MidBoss, .attack = Boss7Attack},
    {.type = 9, .entry = E::Rainbow, .halo = BLUE_HALO, .ageLimit = 8501, .onTrigger = CANCEL, .endAge = -20, .end = End::StageClear, .clearFrame = 99900, .explodeEvery = 3, .attack = Boss9Attack},
    {.type = 19, .leave = L::SinkOnGround, .hpAtMost = 500, .onTrigger = BURST, .nextType = 20, .attack = Boss19Attack},
    {.type = 20, .leave = L::SinkOnGround, .endAge = -20, .end = End::MidBoss, .attack = Boss20Attack},
    {.type = 24, .entry = E::Rainbow, .entryAmount = 5.4f, .entryEnd = 120, .halo = TEAL_HALO, .loopAt = 1680, .loopTo = 120, .hpAtMost = 1200, .frameLimit = 10000, .onTrigger = CANCEL, .hpAfter = 1200, .endAge = -100, .end = End::NextForm, .nextType = 25, .attack = Boss24Attack},
    {.type = 25, .ageLimit = 2001, .onTrigger = OWN, .endAge = -20, .end = End::StageClear, .clearFrame = 99900, .attack = Boss25Attack},
    {.type = 32, .entry = E::Slide, .entryAmount = 7, .entryEnd = 120, .loopAt = 1450, .loopTo = 100, .leave = L::RiseAway, .onTrigger = CANCEL, .hpAfter = 1000, .endAge = -100, .end = End::NextForm, .nextType = 33, .attack = Boss32Attack},
    {.type = 33, .leave = L::RiseAway, .onTrigger = CANCEL, .endAge = -20, .end = End::MidBoss, .attack = Boss33Attack},
    {.type = 35, .loopAt = 900, .loopTo = 250, .hpAtMost = 2400, .onTrigger = CANCEL, .hpAfter = 2400, .endAge = -140, .end = End::NextForm, .nextType = 36, .attack = Boss35Attack},
    {.type = 36, .loopAt = 845, .loopTo = 45, .hpAtMost = 1000, .onTrigger = CANCEL, .hpAfter = 1000, .endAge = -140, .end = End::NextForm, .nextType = 38, .attack = Boss36Attack},
    {.type = 38, .loopAt = 645, .loopTo = 45, .onTrigger = CANCEL, .endAge = -20, .end = End::StageClear, .clearFrame = 99900, .attack = Boss38Attack},
    {.type = 43, .entry = E::Slide, .entryAmount = 7, .entryEnd = 120, .hpAtMost = 1500, .hpAfter = 1500, .endAge = -100, .end = End::NextForm, .nextType = 44, .attack = Boss43Attack},
    {.type = 44, .loopAt = 410, .loopTo = 50, .endAge = -100, .end = End::Resume, .resume = R::Frame7610, .attack = Boss44Attack},
    {.type = 45, .loopAt = 1800, .loopTo = 360, .endAge = -100, .end = End::NextForm, .nextType = 47, .attack = Boss45Attack},
    {.type = 47, .loopAt = 1500, .loopTo = 100, .endAge = -100, .end = End::NextForm, .nextType = 48, .attack = Boss47Attack, .ending = Boss47Ending},
    {.type = 48, .loopAt = 320, .loopTo = 99, .onTrigger = OWN | CONVERT, .endAge = -20, .end = End::StageClear, .clearFrame = 99900, .attack = Boss48Attack},
    {.type = 60, .endAge = -80, .end = End::Resume, .resume = R::ByBackdrop, .attack = Boss60Attack},
    {.type = 64, .endAge = -80, .end = End::Resume, .resume = R::ByCycle, .attack = Boss64Attack},
    {.type = 67, .loopAt = 2720, .loopTo = 499, .endAge = -100, .end = End::NextForm, .nextType = 68, .attack = Boss67Attack, .dying = BossHullDying},
    {.type = 68, .loopAt = 2640, .onTrigger = CONVERT, .hpAfter = 1, .maxHpAfter = 1000, .endAge = -20, .end = End::Custom, .attack = Boss68Attack, .dying = BossHullDying, .ending = Boss68Ending},
    {.type = 69, .onTrigger = OWN | CONVERT, .endAge = -20, .end = End::StageClear, .clearFrame = 99850, .attack = Boss69Attack},
    {.type = 77, .endAge = -80, .end = End::MidBossConvert, .attack = Boss77Attack, .dying = Boss77Dying},
    {.type = 82, .loopAt = 1300, .loopTo = 100, .endAge = -40, .end = End::MidBossQuiet, .attack = Boss82Attack},
    {.type = 84, .loopAt = 2750, .loopTo = 499, .onTrigger = OWN, .endAge = -100, .end = End::NextForm, .nextType = 87, .nextAge = 150, .attack = Boss84Attack, .dying = Boss84Dying, .ending = Boss84Ending},
    {.type = 87, .loopAt = 1400, .loopTo = 400, .onTrigger = OWN | CONVERT, .endAge = -20, .end = End::Custom, .attack = Boss87Attack, .dying = Boss87Dying, .ending = Boss87Ending},
    {.type = 88, .loopAt = 1500, .loopTo = 300, .onTrigger = OWN | CONVERT, .endAge = -50, .end = End::StageClear, .clearFrame = 99850, .attack = Boss88Attack, .dying = Boss88Dying},
    {.type = 89, .entry = E::TrueBoss, .hpAtMost = 3300, .onTrigger = OWN | CONVERT, .deathAge = 0, .nextType = 90, .attack = Boss89Attack},
    {.type = 90, .entry = E::TrueBoss, .loopAt = 1500, .loopTo = 100, .hpAtMost = 1500, .onTrigger = OWN | CONVERT, .deathAge = 0, .nextType = 92, .attack = Boss90Attack},
    {.type = 92, .entry = E::TrueBoss, .onTrigger = OWN | CONVERT, .deathAge = -300, .endAge = -50, .end = End::StageClear, .clearFrame = 99850, .attack = Boss92Attack, .dying = Boss92Dying},
};
// clang-format on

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

bool EndsFight(End e) {
    return e == End::MidBoss || e == End::Resume || e == End::MidBossConvert || e == End::MidBossQuiet;
}

}  // namespace

const BossForm* BossFormOf(int type) {
    for (const BossForm& f : BossForms)
        if (f.type == type) return &f;
    return nullptr;
}

int BossAt() { return EnemySlotOf(static_cast<float>(BossSlot)); }

bool BossDown() {
    const int b = BossAt();
    return T.free[b] != 0 || T.hp[b] <= 0 || T.age[b] < 0;
}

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
        BossWork[2] = static_cast<float>(age);
    }
    if (age > from) {
        const int t = static_cast<int>(BossWork[2]);
        EnemySpeedPulse(1, t + 120, t + 1, s);
    }
}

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
        RaiseSoundAt(SOUND_EXPLOSION, T.x[s]);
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
