// Enemy bullet table: spawn, the bullet step (grow, hit, programme, leave,
// draw, move), the hit test by picture and the shared aim rule.
#include "enemies/bullets.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/resources.h"
#include "core/slot_table.h"
#include "core/state.h"
#include "core/statehash.h"
#include "enemies/enemy.h"
#include "enemies/enemy_types.h"
#include "enemies/lasers.h"
#include "gfx/sprite.h"
#include "playfield/bomb_hyper.h"
#include "playfield/heading.h"
#include "playfield/player.h"

// MayOwnBullets: enemy slots that may own a bullet in use, marked when one
// is given a bullet and cleared when a search finds it owns none, so that the
// many enemies that never own one go without searching the table. Slot 0 owns
// every bullet given to no one and is always searched.
using OwnerMarks = uint8_t[ENEMY_SLOTS];
// Keeps the pool of enemy bullets as parallel arrays indexed by slot, with one sprite per slot.
// SpawnBullet claims a slot and fills in its fields, after which the caller may set an owner or
// laserLength. UpdateBullet then ages the bullet, tests it against the player, runs its movement
// programme, frees it outside the field, draws it and moves it. The picture code built at spawn
// selects the hit shape and the special drawing. The owner marks are added to the state list here
// so that they are held with the rest of the bullet state.
#define BULLET_STATE_HERE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    BULLET_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)          \
    VALUE(OwnerMarks, MayOwnBullets, {})
KL_DEFINE_STATE(BulletState, BULLET_STATE_HERE)

namespace {

BulletTableFields& B = BulletTable;

constexpr int ADD = BLEND_COLORMUL_ALPHAADD;
constexpr int NORMAL = BLEND_COLORMUL_ALPHABLEND;

bool IsLaser(int s) { return B.moveType[s] == 1 || B.moveType[s] == 2; }

// Worked out once at spawn, so a later change of HyperLevel leaves existing bullets alone. At
// HyperLevel 2 an ordinary bullet gets 15 and moveType 3 gets 8; stage 7 multiplies these by 4 and
// by the boss type's own factor.
float EraseResistFor(int moveType) {
    float r;
    switch (moveType) {
        case 1:
        case 2: r = 999; break;
        case 3: r = 2 * HyperLevel + 4; break;
        case 18:
        case 19: r = 10000; break;
        default: r = 5 * HyperLevel + 5; break;
    }
    if (StageNumber == 7) {
        r *= 4;
        r *= EnemyType(EnemyTable.type[EnemySlotOf(static_cast<float>(BossSlot))]).extra.eraseResist;
    }
    return r;
}

// Beyond these margins round the field a bullet is gone.
float RemovalMargin(int moveType) {
    switch (moveType) {
        // Lasers and orbiters get a margin so wide that they survive far outside the field, since
        // their programmes may still bring them back into play.
        case 1:
        case 2:
        case 18:
        case 19: return 11256;
        case 16: return 192;
        default: return 32;
    }
}

// A cross-shaped picture only hurts once it has faded in.
bool CrossHit(float m, float o, int s) { return ((m <= 54 && o <= 12) || (m <= 11 && o <= 88)) && B.alpha[s] >= 220; }

// The channels are added, not masked, so each must lie in 0 to 255 or it spills into its
// neighbour.
uint32_t Argb(int a, int r, int g, int b) {
    return static_cast<uint32_t>(a) * 0x1000000u + static_cast<uint32_t>(r) * 0x10000u +
           static_cast<uint32_t>(g) * 0x100u + static_cast<uint32_t>(b);
}

void DrawBullet(int s) {
    hgeSprite* sp = B.sprite[s];
    const int code = B.kindCode[s];
    // Restored on every draw, because the animated pictures below shift the sprite's rectangle.
    if (!IsLaser(s)) sp->SetTextureRect(B.srcX[s], B.srcY[s], B.srcW[s], B.srcH[s]);
    sp->SetColor(Argb(B.alpha[s], B.red[s], B.green[s], B.blue[s]));
    if (code == 485) {  // magenta halo pulsing round the ball
        sp->SetBlendMode(ADD);
        sp->SetColor(Argb(B.alpha[s], 0xFF, 0, 0xFF));
        // Swings between 1.2 and 1.4 over 40 frames: age 0 gives 1.4, age 20 gives 1.2. The ball
        // itself is drawn over the halo by the common call further down.
        const float k = (std::abs(B.age[s] % 40 - 20) - 10) / 100.0 + 1.3;
        sp->RenderEx(B.x[s], B.y[s], B.heading[s] / 57.3, k * B.hScale[s], k * B.vScale[s]);
        sp->SetBlendMode(NORMAL);
        sp->SetColor(Argb(B.alpha[s], 0xFF, 0xFF, 0xFF));
    } else if (code == 1144 || code == 1176) {
        // Four pictures side by side, eight frames each: ages 8 to 15 show the one 32 pixels to
        // the right.
        sp->SetTextureRect(B.srcX[s] + 32 * ((B.age[s] % 32) / 8), B.srcY[s], B.srcW[s], B.srcH[s]);
    } else if (code == 176 || code == 240) {  // spinning pictures
        sp->RenderEx(B.x[s], B.y[s], B.age[s] / 3.3, B.hScale[s], B.vScale[s]);
        return;
    }
    sp->RenderEx(B.x[s], B.y[s], B.heading[s] / 57.3, B.hScale[s], B.vScale[s]);
    if (!IsLaser(s)) return;
    // glow at the far end of the beam
    const bool anchored = B.moveType[s] == 1;
    // The beam hangs down from its hot spot at heading 0, so 90 is added to get the angle of its
    // far end for cos and sin.
    const double a = (B.heading[s] + 90) / 57.3;
    const float reach = B.laserLength[s] * B.vScale[s];
    sp->SetZ(anchored ? 0.5f : 0.3f);
    sp->SetTextureRect(47, 277, 106, 88);
    sp->SetHotSpot(53, 44);
    sp->RenderEx(B.x[s] + std::cos(a) * reach, B.y[s] + std::sin(a) * reach, B.heading[s] / 57.3, B.hScale[s],
                 B.vScale[s] / 3);
    // Puts back the beam's hot spot, which SpawnBullet set only once; the glow had replaced it.
    sp->SetHotSpot(20, 0);
    sp->SetZ(anchored ? 0.8f : 0.5f);
}

void MoveBullet(int s) {
    const int k = AngleIndex(B.heading[s]);
    const float vx = B.speed[s] * AngleSinTable[k];
    const float vy = B.speed[s] * AngleCosTable[k];
    B.x[s] += vx;
    B.y[s] += vy;
    // Hyper adds extra travel without touching speed, so programmes that adjust speed are
    // unaffected. At HyperLevel 3 the bullet covers 1.32 times its normal step.
    if (HyperTimer > 0) {
        const double f = 0.06 * HyperLevel + 0.14;
        B.x[s] += vx * f;
        B.y[s] += vy * f;
    }
}

}  // namespace

// Must run before the first SpawnBullet, which uses the slot's sprite pointer without a check.
void CreateBulletSprites() { CreateSlotSprites(B); }

void ClearBulletTable() { FreeAllSlots(B); }

int SpawnBullet(int texture, int srcX, int srcY, int srcW, int srcH, float x, float y, float hScale, float vScale,
                float heading, float depth, float speed, int moveType, int alpha) {
    heading = NormaliseHeading(heading);
    const int s = TakeFreeSlot(B);
    // With no free slot the caller gets -1 and LastBulletSlot keeps its old value, so test the
    // result before indexing the table with it.
    if (s < 0) return -1;
    hgeSprite* sp = B.sprite[s];
    sp->SetTexture(TableTexture(texture));
    sp->SetTextureRect(srcX, srcY, srcW, srcH);
    B.srcX[s] = srcX;
    B.srcY[s] = srcY;
    B.srcW[s] = srcW;
    B.srcH[s] = srcH;
    B.x[s] = x;
    B.y[s] = y;
    B.hScale[s] = hScale;
    B.vScale[s] = vScale;
    B.speed[s] = speed;
    B.moveType[s] = moveType;
    B.alpha[s] = alpha;
    B.red[s] = B.green[s] = B.blue[s] = 255;
    sp->SetZ(depth);
    B.heading[s] = heading;
    // Texture 1 with srcY 144 gives 1144. srcY has to stay below 1000 or the code would read as
    // another texture.
    B.kindCode[s] = texture * 1000 + srcY;
    B.hitRadius[s] = BulletHitRadius(B.kindCode[s]);
    sp->SetBlendMode(NORMAL);
    sp->SetHotSpot(srcW / 2.0f, srcH / 2.0f);
    if (B.kindCode[s] == 1144 || B.kindCode[s] == 1176) sp->SetBlendMode(ADD);
    if (moveType == 1 || moveType == 2) sp->SetHotSpot(20, 0);
    B.age[s] = 0;
    B.delay[s] = 0;
    B.owner[s] = 0;
    B.laserLength[s] = 0;
    UseSlot(B, s);
    LastBulletSlot = s;
    B.eraseResist[s] = EraseResistFor(moveType);
    return s;
}

// While FreezeFlag is set the bullet is only drawn. Otherwise the hit test uses the position left
// by the previous frame's move, and changes made by the programme take effect in this frame's
// move.
void UpdateBullet(int s) {
    if (!FreezeFlag) {
        B.heading[s] = NormaliseHeading(B.heading[s]);
        B.age[s] += 1;
        const float dx = std::fabs(B.x[s] - PlayerX);
        const float dy = std::fabs(B.y[s] - PlayerY);
        if (B.kindCode[s] / 1000 == 4) {  // growing beam
            // Dividing by vScale makes the drawn beam lengthen by about speed pixels a frame, up
            // to 256 picture rows; the hot spot is then centred again.
            B.srcH[s] += B.speed[s] / B.vScale[s];
            if (B.srcH[s] > 256) B.srcH[s] = 256;
            B.sprite[s]->SetHotSpot(B.srcW[s] / 2.0f, B.srcH[s] / 2);
        }
        if (BulletHitTest(dx, dy, s)) ReportPlayerHit();
        BulletProgram(s);
        // Read after the programme, which may have changed moveType. With the usual margin of 32,
        // x may run from 144 to 496. A bullet freed here is still drawn once more below.
        const float b = RemovalMargin(B.moveType[s]);
        if (B.x[s] < 176 - b || B.y[s] < -b || B.x[s] > 464 + b || B.y[s] > 480 + b) FreeSlot(B, s);
    }
    DrawBullet(s);
    if (!FreezeFlag) MoveBullet(s);
}

// Radii are in unscaled picture pixels. A picture not listed gets 0, which BulletHitTest treats as
// unable to hit; the cross and the laser have their own tests there.
float BulletHitRadius(int kindCode) {
    switch (kindCode) {
        case 248: return 2;
        case 16:
        case 80:
        case 112:
        case 240:
        case 256: return 3;
        case 64:
        case 96:
        case 128:
        case 129:
        case 176:
        case 485:
        case 38200:
        case 51032: return 4;
        case 32:
        case 48:
        case 160:
        case 288:
        case 2064: return 5;
        case 257:
        case 1144:
        case 1176:
        case 2000:
        case 2096:
        case 2128: return 6;
        case 2032:
        case 2256:
        case 3208: return 8;
        case 50000:
        case 50064: return 9;
        case 2192: return 20;
        case 38272:
        case 39000: return 32;
        default: return 0;
    }
}

bool BulletHitTest(float dx, float dy, int s) {
    // Dividing the distance by the scale enlarges the hit shape with the picture: radius 4 at
    // scale 1.5 reaches 6 pixels. The absolute value allows for mirrored pictures with negative
    // scales.
    const float m = dx / std::fabs(B.hScale[s]);
    const float o = dy / std::fabs(B.vScale[s]);
    switch (B.kindCode[s]) {
        case 36079: return CrossHit(m, o, s);
        case 12000: return LaserHitTest(m, o, s);
        default: {
            const float r = B.hitRadius[s];
            return r > 0 && m * m + o * o <= r * r;
        }
    }
}

// Owners must be set through here: a bullet given to an unmarked enemy directly would be missed by
// CancelEnemyLasers. The bullet slot is not checked, so a failed spawn's -1 must not be passed in.
void SetBulletOwner(int slot, int enemySlot) {
    B.owner[slot] = static_cast<float>(enemySlot);
    if (enemySlot >= 0 && enemySlot < ENEMY_SLOTS) MayOwnBullets[enemySlot] = 1;
}

void CancelEnemyLasers(int enemySlot) {
    const bool marked = enemySlot > 0 && enemySlot < ENEMY_SLOTS;
    if (marked && !MayOwnBullets[enemySlot]) return;
    const float owner = static_cast<float>(enemySlot);
    bool ownsMore = false;
    for (int s = 0; s < BULLET_SLOTS; ++s) {
        if (B.free[s] != 0 || B.owner[s] != owner) continue;
        if (IsLaser(s))
            FreeSlot(B, s);
        else
            ownsMore = true;
    }
    // Reached only after a full search, so a mark gone stale because its bullets were freed
    // elsewhere costs one search and is then cleared.
    if (marked && !ownsMore) MayOwnBullets[enemySlot] = 0;
}

// Adds amount at startAge + 1, then takes it back in equal parts up to endAge + 1, leaving the
// speed as it was. With 4, 60, 0 that is +4 at age 1 and -4/60 at ages 2 to 61. A caller that
// stops at endAge keeps one part. Ages before the start also subtract, so callers with a later
// start must hold off until then.
void BulletSpeedPulse(float amount, int endAge, int startAge, int s) {
    const int age = B.age[s];
    if (age > endAge + 1) return;
    if (age == startAge + 1)
        B.speed[s] += amount;
    else
        B.speed[s] -= amount / (endAge - startAge);
}
