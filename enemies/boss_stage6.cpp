// Stage 6: the pillar drone (77 with pillars 78), the mine-laying bastion
// (82 with mines 83), and the gunship (84 with side guns 85, then 87) whose
// death brings the final form (88) and its music; shells (86) come from all
// three gunship forms.
#include <cmath>
#include <cstdlib>

#include "core/clock.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/boss.h"
#include "enemies/boss_late.h"
#include "enemies/boss_rows.h"
#include "enemies/bullets.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"

namespace {

EnemyTableFields& T = EnemyTable;

float Deg(float d) { return d / 57.3f; }

// ---- the pillar drone

// The drone is a pair of mirrored halves standing on (x, y); mode 9 draws
// the right one.
void DrawDroneHalf(int s) {
    T.srcX[s] = 336 + 48 * ((std::abs(T.age[s]) % 48) / 12);
    hgeSprite* sp = T.sprite[s];
    sp->SetHotSpot(0, 64);
    sp->SetTextureRect(T.srcX[s], T.srcY[s], 48, T.srcH[s]);
    sp->RenderEx(T.x[s], T.y[s], 0, -T.hScale[s], T.vScale[s]);
}

float DroneCentreY(int s) { return T.y[s] - 32 * T.vScale[s]; }

// What the player sees: five pillars rise out of the drone into a crown,
// later straighten and step down into a row level with it, shedding slow
// rain, while the drone turns a double needle spiral and fires aimed rings.
void PillarDroneAttack(int s) {
    const int age = T.age[s];
    if (HasLeft(s)) return;
    if (Every(age, 120, 180, 15)) {
        const int k = (age - 120) / 15;
        SpawnEnemy(36, 810, 0, 54, 128, 320, 240, 0.6, 0.6, -30 + 15 * k, 0.75, 2.5, 78, 50000, 255);
    }
    const float cy = DroneCentreY(s);
    if (age >= 181 && age % ByLevel(8, 5) == 0)
        for (int k = 0; k < 2; ++k) Fire(NEEDLE, T.x[s], cy, age * 4.5f + 180 * k, 2.5f);
    if (age >= 181 && age % 100 == 50) Ring(P(96, 176), T.x[s], cy, 20, Aim(s), 2);
}

// ---- the bastion

// What the player sees: swaying three-way star fans and aimed needles, then
// a spreading minefield whose mines bloom into slow star rings and drift
// down, then aimed rings; after two rounds it leaves.
void BastionAttack(int s) {
    const int age = T.age[s];
    if (HasLeft(s)) return;
    const float gy = T.y[s] + 40;
    if (Every(age, 100, 550, ByLevel(6, 4))) {
        const float c = 180 + 60 * std::sin(Deg(2.0f * age));
        Fan(P(208, 240).Scale(1.2f).Depth(0.3f), T.x[s], gy, c, 20, -1, 1, 2.8f);
    }
    if (Every(age, 100, 550, 60))
        for (int k = 0; k < 5; ++k) Fire(NEEDLE, T.x[s], gy, Aim(s), 2 + 0.5f * k);
    if (Every(age, 600, 1100, 6))
        SpawnEnemy(6, 548, 138, 32, 34, T.x[s], gy, 1, 1, 100 + Rand() % 160, 0.75, 5, 83, 50000, 255);
    if (Every(age, 1150, 1300, 50)) Ring(P(32, 176), T.x[s], gy, 24, Aim(s), 2.5f);
    if (age == 1300) {
        if (T.aux[s] >= 1) BossLeave(s);
        T.aux[s] = 1;
    }
}

// ---- the gunship forms

// Shells: the darts they spit home in on the ship until the boss is 360
// frames old and then all fly at once.
void LaunchShell(float x, float y, float heading) {
    SpawnEnemy(6, 548, 138, 32, 34, x, y, 1, 1, heading, 0.7, 6, 86, 50000, 255);
}

void ShellPair(int s, float spread) {
    LaunchShell(T.x[s] - 60, T.y[s] + 40, 180 + spread);
    LaunchShell(T.x[s] + 60, T.y[s] + 40, 180 - spread);
}

void GunshipLasers(int s, float outer, float inner) {
    // Alpha picks the anchor: 252 / 251 the side guns, 255 / 254 the inner
    // ports, 253 the centre.
    Laser(s, T.x[s] - 96, T.y[s] + 42, outer, 0.6f, 1.4f, 0.8f, 1, 252);
    Laser(s, T.x[s] + 96, T.y[s] + 42, -outer, 0.6f, 1.4f, 0.8f, 1, 251);
    Laser(s, T.x[s] - 70, T.y[s] + 42, inner, 0.6f, 1.4f, 0.8f, 1, 255);
    Laser(s, T.x[s] + 70, T.y[s] + 42, -inner, 0.6f, 1.4f, 0.8f, 1, 254);
    Laser(s, T.x[s], T.y[s] + 56, 0, 0.6f, 1.4f, 0.8f, 1, 253);
}

// What the player sees: the gunship drops in with its two side guns and
// throws shells whose darts all launch together; then gun fans and more
// shells, a cage of five straight beams, crossed beams, and a needle spiral.
void GunshipAttack(int s) {
    const int age = T.age[s];
    if (age == 1) {
        SpawnChild(s, 39, 516, 72, 18, 28, T.x[s] - 92, T.y[s] + 42, 1.5, 180, 0.69, 0, 85, 50000, 255, 0);
        SpawnChild(s, 39, 516, 72, 18, 28, T.x[s] + 92, T.y[s] + 42, 1.5, 180, 0.69, 0, 85, 50000, 254, 0);
    }
    if (age <= 121) EnemySpeedPulse(2.4f, 120, 0, s);
    if (Every(age, 130, 290, 40)) ShellPair(s, 25);
    if (Every(age, 520, 1200, ByLevel(120, 80))) ShellPair(s, 40);
    if (Every(age, 499, 1200, 45)) Fan(NEEDLE, T.x[s], T.y[s] + 50, Aim(s), 10, 1 - PL(), PL() - 1, 3.5f);
    if (At(age, 1300)) GunshipLasers(s, 0, 0);
    if (At(age, 1450) || At(age, 1650)) CancelEnemyLasers(s);
    if (At(age, 1500)) GunshipLasers(s, 10, 350);
    if (Every(age, 1700, 2700, 100)) ShellPair(s, 30);
    if (Every(age, 1700, 2700, ByLevel(6, 4)))
        for (int k = 0; k < 2; ++k) Fire(P(64, 176), T.x[s], T.y[s] + 40, age * 5.0f + 180 * k, 2.4f);
    if (Every(age, 1700, 2700, 60)) Fan(P(224, 240).Scale(1.2f).Depth(0.3f), T.x[s], T.y[s] + 40, Aim(s), 8, -2, 2, 3);
}

// What the player sees: rings of orbs fly out, brake, flip their vertical
// direction and race back, between volleys of shells and needle fans.
void GunshipSecondFormAttack(int s) {
    const int age = T.age[s];
    if (Every(age, 160, 280, 40)) ShellPair(s, 25);
    if (Every(age, 400, 1400, ByLevel(50, 35)))
        Ring(P(64, 176).Scale(1.2f).Move(16), T.x[s], T.y[s] + 30, 24, Rand() % 15, 3);
    if (Every(age, 430, 1400, 120)) ShellPair(s, 30);
    if (Every(age, 900, 1300, 60)) Fan(NEEDLE, T.x[s], T.y[s] + 40, Aim(s), 8, -3, 3, 3.5f);
}

// ---- the final form

// It comes in as the small picture it was spawned with; once it can be hit
// it is the great machine drawn as two mirrored halves.
constexpr int FINAL_REVEAL = 120;
bool Revealed(int s) { return T.srcX[s] == 243; }
void FinalPicture(int s) {
    if (!Revealed(s) && T.age[s] >= FINAL_REVEAL) {
        SetPicture(s, 243, 246, 312, 309, 15, 70);
        SpawnEffect(5, 64, 96, 8, 8, 320, 240, 60, 60, 0, 0.2f, 10, 255, 255, 255, 255, 0, 0);
    }
    if (Revealed(s)) DrawMirrorHalf(s);
}

const BulletPic GreatOrb = Pic(39, 150, 0, 72, 72).Scale(0.6f);

// What the player sees: a small core rises from the wreck, throws shells
// and unfolds with a flash into the great machine; its shells' darts launch
// together, then come a three-arm flare spiral with great orbs, flipping
// orb rings, and shells with aimed needle fans.
void FinalFormAttack(int s) {
    const int age = T.age[s];
    T.intangible[s] = age < 121 ? 1 : 0;
    FinalPicture(s);
    if (Every(age, 130, 250, 40)) ShellPair(s, 30);
    const float gy = T.y[s] + 40;
    if (Every(age, 300, 700, ByLevel(3, 2)))
        for (int k = 0; k < 3; ++k) Fire(P(160, 160), T.x[s], gy, age * 5.0f + 120 * k, ByLevel(2.2f, 2.6f));
    if (Every(age, 300, 700, 100)) Fire(GreatOrb, T.x[s], gy, Aim(s), 1.5f);
    if (Every(age, 760, 1100, ByLevel(45, 30))) Ring(P(64, 176).Scale(1.2f).Move(16), T.x[s], gy, 24, Rand() % 15, 3);
    if (Every(age, 760, 1100, 80)) {
        Fire(GreatOrb, T.x[s] - 60, gy, AimFrom(T.x[s] - 60, gy), 1.8f);
        Fire(GreatOrb, T.x[s] + 60, gy, AimFrom(T.x[s] + 60, gy), 1.8f);
    }
    if (Every(age, 1150, 1480, 90)) ShellPair(s, 35);
    if (Every(age, 1150, 1480, 30)) Fan(NEEDLE, T.x[s], gy, Aim(s), 12, -PL(), PL(), 3.5f);
    if (Every(age, 1150, 1480, 6)) Fire(P(160, 160), T.x[s], gy, age * 5.0f, 2.2f);
}

}  // namespace

static void MidBoss6aAttack(int s) {
    FadeIn(s, 5);
    DrawDroneHalf(s);
    PillarDroneAttack(s);
    if (T.age[s] == 1500) BossLeave(s);
}

static void MidBoss6aDying(int s) { DrawDroneHalf(s); }

int DronePillar(int s) {
    T.intangible[s] = 1;
    if (!BossActive || T.hp[s] <= 0) {
        FreeEnemy(s);
        return 3;
    }
    const int age = T.age[s];
    if (age == 70) T.speed[s] = 0;
    const int bossAge = T.age[BossAt()];
    if (bossAge == 260) {  // the crown stands up straight and steps down into a row
        T.heading[s] = 0;
        T.speed[s] = -1.6f;
    }
    if (bossAge == 360) T.speed[s] = 0;
    if (age > 70 && age % 30 == 0) {
        const float r = Rand() % 60 - 30;
        Fire(P(32, 176), T.x[s], T.y[s], 180 + r, 0.5f * PL());
        Fire(P(96, 176), T.x[s], T.y[s], 180 - r, 0.5f * PL());
    }
    if (age > 70 && age % 90 == 45) Fire(P(64, 176), T.x[s], T.y[s], Aim(s), 2);
    return 3;
}

static void MidBoss6bAttack(int s) { BastionAttack(s); }

int BastionMine(int s) {
    Entry(s);
    const int age = T.age[s];
    if (!BossAlive()) {
        KillAndFree(s);
        return 3;
    }
    if (age < 311) T.speed[s] *= 0.96f;
    // A field of some eighty mines: one slow ring each on PL 1, two on PL 2.
    if (age == 120 || (age == 240 && PL() == 2)) {
        const int r = Rand() % 90;
        const BulletPic star = P(240, 240).Scale(1.2f).Depth(0.3f);
        Ring(star, T.x[s], T.y[s], ByLevel(3, 6), r, 0.8f);
        if (PL() == 2) Ring(star, T.x[s], T.y[s], 6, r + 30, 1.1f);
    }
    if (age == 311) {
        T.heading[s] = 180;
        T.speed[s] = 0.8f;
    }
    return 3;
}

static void Boss6Attack(int s) { GunshipAttack(s); }

// On its way down it first flies back to the middle of the top.
static void Boss6Dying(int s) {
    const float dx = 320 - T.x[s], dy = 140 - T.y[s];
    if (dx * dx + dy * dy <= 9) {
        T.x[s] = 320;
        T.y[s] = 140;
        T.speed[s] = 0;
        return;
    }
    T.heading[s] = AimAngle(T.x[s], T.y[s], 320, 140, 0);
    T.speed[s] = 3;
}

// The second form starts where the first died, at rest.
static void Boss6Ending(int s) { T.speed[s] = 0; }

int GunshipSideGun(int s) {
    T.intangible[s] = 1;
    const int parent = ParentOf(s);
    if (T.free[parent] == 1 || T.type[parent] != 84 || T.hp[parent] <= 0 || T.age[parent] < 0) {
        KillAndFree(s);
        return 3;
    }
    const int side = T.alpha[s] == 255 ? -1 : 1;
    T.x[s] = T.x[parent] + 92 * side;
    const int age = T.age[s];
    if (age < 121) {
        EnemySpeedPulse(2.4f, 120, 0, s);
        return 3;
    }
    T.y[s] = T.y[parent] + 42;
    // The guns keep the gunship's beat, loops included.
    const int ba = T.age[parent];
    const float a = Aim(s);
    T.heading[s] = a - 180;
    if (Every(ba, 511, 1200, 60)) {
        Fan(P(96, 176), T.x[s], T.y[s] + 10, a, 10, -2, 2, 2.5f);
        if (PL() == 2) Fan(P(96, 176), T.x[s], T.y[s] + 10, a + 5, 10, -2, 1, 3.2f);
    }
    if (Every(ba, 1300, 1550, 5)) {
        const float c = 180 + 25 * std::sin(Deg(4.0f * ba)) * side;
        Fan(NEEDLE, T.x[s], T.y[s] + 10, c, 15, -1, 1, 3.5f);
    }
    if (Every(ba, 1650, 2700, 10)) Fan(P(240, 240).Scale(1.2f).Depth(0.3f), T.x[s], T.y[s] + 10, a, 8, -PL(), PL(), 3);
    return 3;
}

int GunshipShell(int s) {
    Entry(s);
    if (!BossAlive()) {
        KillAndFree(s);
        return 3;
    }
    const int age = T.age[s];
    T.speed[s] *= 0.93f;
    const int bossAge = T.age[BossAt()];
    if (Every(age, 80, 150, 6)) {
        const BulletPic dart = P(240, 256).Scale(1.2f).Depth(0.31f).Move(15);
        Fire(dart, T.x[s], T.y[s], Aim(s), bossAge < 360 ? 0 : 2.2f);
    }
    if (age > 200) {
        T.heading[s] = 180;
        T.speed[s] = (age - 200) * 0.04f;
    }
    if (T.x[s] < 176 || T.x[s] > 464 || T.y[s] < 0 || T.y[s] > 480) {
        FreeEnemy(s);
        if (PL() == 1 && T.type[BossAt()] < 87) Ring(P(240, 240), T.x[s], T.y[s], 12, Rand() % 30, 1.3f);
    }
    return 3;
}

static void Boss6Form2Attack(int s) { GunshipSecondFormAttack(s); }

// The stage music fades out over the first hundred frames of the fall.
static void Boss6Form2Dying(int s) {
    const int age = T.age[s];
    if (age >= -200 && age < -100) EngineInterface->Channel_SetVolume(BgmChannel, ScalePercent(BgmVolume, -100 - age));
}

// The wreck gives way to the final form, with its own music.
static void Boss6Form2Ending(int s) {
    EndWithSound(s);
    if (SpawnEnemy(39, 0, 0, 150, 188, T.x[s], T.y[s], 0.5, 0.5, 180, 0.7, 0, MT_BOSS6_FINAL, 3000, 255) >= 0)
        BossSlot = LastSpawnedSlot;
    EngineInterface->Stream_Free(BgmChannel);
    const HSTREAM music = EngineInterface->Stream_Load("Music/finalboss.mp3");
    BgmChannel = EngineInterface->Stream_Play(music, true, MusicVolume(100));
}

static void Boss6FinalAttack(int s) { FinalFormAttack(s); }

static void Boss6FinalDying(int s) { FinalPicture(s); }

// This stage's boss forms, each naming the routines above that run it
// (see BossForm for what a row leaves out).
namespace {
using namespace boss_rows;
// clang-format off
const BossForm Forms[] = {
    {.type = MT_MIDBOSS6A, .endAge = -80, .end = End::MidBossConvert, .attack = MidBoss6aAttack, .dying = MidBoss6aDying},
    {.type = MT_MIDBOSS6B, .loopAt = 1300, .loopTo = 100, .endAge = -40, .end = End::MidBossQuiet, .attack = MidBoss6bAttack},
    {.type = MT_BOSS6, .loopAt = 2750, .loopTo = 499, .onTrigger = OWN, .endAge = -100, .end = End::NextForm, .nextType = MT_BOSS6_FORM2, .nextAge = 150, .attack = Boss6Attack, .dying = Boss6Dying, .ending = Boss6Ending},
    {.type = MT_BOSS6_FORM2, .loopAt = 1400, .loopTo = 400, .onTrigger = OWN | CONVERT, .endAge = -20, .end = End::Custom, .attack = Boss6Form2Attack, .dying = Boss6Form2Dying, .ending = Boss6Form2Ending},
    {.type = MT_BOSS6_FINAL, .loopAt = 1500, .loopTo = 300, .onTrigger = OWN | CONVERT, .endAge = -50, .end = End::StageClear, .clearFrame = 99850, .attack = Boss6FinalAttack, .dying = Boss6FinalDying},
};
// clang-format on
}  // namespace

constinit const std::span<const BossForm> Stage6BossForms = Forms;
