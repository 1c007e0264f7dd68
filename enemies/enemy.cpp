// Enemy table: spawn, the enemy step, body collision and destruction.
#include "enemies/enemy.h"

#include <cmath>

#include "core/resources.h"
#include "core/slot_table.h"
#include "core/sound.h"
#include "core/sound_place.h"
#include "core/state.h"
#include "core/statehash.h"
#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/enemy_types.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"
#include "playfield/heading.h"
#include "playfield/items.h"
#include "playfield/player.h"

// Runs the enemies slot by slot: a spawn fills a free slot, and a step then moves it, drops it
// when far off screen, tests it against the ship, runs its behaviour and draws it. All of this
// works on the arrays of EnemyTable, indexed by slot. The intangible flag set at spawn holds off
// both removal and ramming until it is cleared, and KillEnemy sets it again without freeing the
// slot.
KL_DEFINE_STATE(EnemyState, ENEMY_STATE)

namespace {

EnemyTableFields& T = EnemyTable;

// Below speed 1 the settling step undoes the turn-in step: at speed 0.5 with a positive sine, a
// bank of 5 goes to 6 and back to 5, so slow craft gain no bank.
void BankStep(int s) {
    const float sn = AngleSinTable[WrapAngleIndex(static_cast<int>(T.heading[s]) * 10)];
    float& bank = T.bank[s];
    const float speed = T.speed[s];
    if (sn > 0 && speed > 0 && bank < 16) bank += 1;
    if (sn < 0 && speed > 0 && bank > -16) bank -= 1;
    if (sn == 0 || speed == 0) bank = 0;
    const bool settle = sn == 0 || static_cast<int>(speed) == 0;
    if (settle && bank > 0) bank -= 1;
    if (settle && bank < 0) bank += 1;
    if (bank > 16) bank = 16;
    if (bank < -16) bank = -16;
}

bool ParentIsHull(int s) { return T.type[EnemySlotOf(T.variant[s])] == 27; }

// A 48 x 48 picture gives a margin of 112, so it goes at x below 70 or above 592. Its lasers go
// too, because they know their owner by slot number and another enemy may take that slot.
void RemoveIfOffScreen(int s) {
    float m = T.srcH[s] + T.srcW[s] + 16;
    if (T.groundY[s] > 0) m += 128;
    if (T.intangible[s] != 0 || ParentIsHull(s)) return;
    if (T.x[s] < 182 - m || T.y[s] < -m || T.x[s] > 480 + m || T.y[s] > 470 + m) {
        FreeSlot(T, s);
        CancelEnemyLasers(s);
    }
}

void RamShip(int s) {
    if (InvulnTimer != 0) return;
    const float dx = 2 * std::fabs(T.x[s] - PlayerX);
    const float dy = 2 * std::fabs(T.y[s] - PlayerY);
    if (T.alpha[s] >= 160 && T.hp[s] > 0 && static_cast<int>(T.groundY[s]) == 0 && !ParentIsHull(s) &&
        T.intangible[s] == 0 && HitTest(dx, dy, s, 2))
        ReportPlayerHit();
}

// RamShip passes doubled distances, so the true reach is a quarter of the chosen side: 64 wide at
// scale 1 allows a doubled distance of 32, which is 16 pixels.
bool BodyHitTest(float dx, float dy, int s) {
    const bool byWidth = T.srcW[s] <= T.srcH[s];
    const float d = byWidth ? T.srcW[s] : T.srcH[s];
    const float sc = byWidth ? T.hScale[s] : T.vScale[s];
    return dx * dx + dy * dy <= (d * sc) * (d * sc) / 4;
}

}  // namespace

void CreateEnemySprites() { CreateSlotSprites(T); }

void ClearEnemyTable() { FreeAllSlots(T); }

int SpawnEnemy(int texture, float srcX, float srcY, float srcW, float srcH, float x, float y, float hScale,
               float vScale, float heading, float depth, float speed, int type, float hp, int alpha) {
    heading = NormaliseHeading(heading);
    const int s = TakeFreeSlot(T, ENEMY_SPAWN_SLOTS);
    if (s < 0) return -1;
    hgeSprite* sp = T.sprite[s];
    sp->SetTexture(TableTexture(texture));
    sp->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
    sp->SetTextureRect(srcX, srcY, srcW, srcH);
    sp->SetZ(depth);
    sp->SetHotSpot(srcW / 2, srcH / 2);
    T.x[s] = x;
    T.y[s] = y;
    T.hScale[s] = hScale;
    T.vScale[s] = vScale;
    T.srcX[s] = srcX;
    T.srcY[s] = srcY;
    T.srcW[s] = srcW;
    T.srcH[s] = srcH;
    T.type[s] = type;
    T.heading[s] = heading;
    T.speed[s] = speed;
    T.alpha[s] = alpha;
    // Raised before hp and maxHp are stored, so the enemy still starts at full health: 100 becomes
    // 130 in both.
    if (StageNumber == 7 && ShipType == 2) hp = hp * 1.3;
    T.hp[s] = hp;
    T.maxHp[s] = hp;
    T.age[s] = 0;
    T.groundX[s] = 0;
    T.groundY[s] = 0;
    T.intangible[s] = 1;
    T.variant[s] = 0;
    T.aux[s] = 0;
    T.hitFlash[s] = 0;
    UseSlot(T, s);
    LastSpawnedSlot = s;
    return s;
}

void UpdateEnemy(int s) {
    T.heading[s] = NormaliseHeading(T.heading[s]);
    // Counted before the behaviour runs, so an enemy spawned at age 0 shows its behaviour age 1
    // first.
    T.age[s] += 1;
    const int k = AngleIndex(T.heading[s]);
    T.x[s] += T.speed[s] * AngleSinTable[k];
    T.y[s] += T.speed[s] * AngleCosTable[k];
    BankStep(s);
    RemoveIfOffScreen(s);
    RamShip(s);
    EnemyTint(s);
    // Runs after the move, so a behaviour that places its enemy itself, as Orbiter does, decides
    // where it is drawn.
    const int mode = RunBehaviour(s);
    DrawEnemy(s, mode);
    T.hitFlash[s] = 0;
    EnemyOverlay(s);
}

bool HitTest(float dx, float dy, int slot, int mode) {
    if (mode == 2) return BodyHitTest(dx, dy, slot);
    if (mode == 0) return BulletHitTest(dx, dy, slot);
    return false;
}

void KillEnemy(int s) {
    int cx = static_cast<int>(T.srcW[s] / 2);
    // A picture less than 2 pixels wide gives 0 here, and the modulo below would then divide by
    // zero.
    if (cx == 0) cx = 16;
    int cy = static_cast<int>(T.srcH[s] / 2);
    if (cy == 0) cy = 16;
    T.intangible[s] = 1;
    CancelEnemyLasers(s);
    const int type = T.type[s];
    const EnemyTypeRow& row = EnemyType(type);
    if (row.extra.secretStage == SECRET_ANY_STAGE || row.extra.secretStage == StageNumber) SecretKills += 1;
    for (int i = 0; i < row.explosions; ++i) {
        const int ry = Rand() % (2 * cy);
        const int rx = Rand() % (2 * cx);
        SpawnEffect(45, 0, 0, 44, 46, T.x[s] + rx - cx, T.y[s] + ry - cy, 1, 1, 0, 0.7, 1, 255, 255, 255, 255, 0, 0);
    }
    RaiseSoundAt(SOUND_EXPLOSION, T.x[s]);
    if (row.items > 0) KillScoring(s, row.items);
}
