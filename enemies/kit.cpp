// The behaviour vocabulary.
#include "enemies/kit.h"

#include "core/clock.h"
#include "core/slot_table.h"
#include "core/sound.h"
#include "core/sound_place.h"
#include "core/state.h"
#include "core/statehash.h"
#include "enemies/bullets.h"
#include "enemies/enemy_types.h"
#include "engine/platform.h"
#include "playfield/effects.h"
#include "playfield/player.h"

// Turns short calls from the enemy behaviours into bullets, effects, sounds and changes to the
// shared enemy table, addressed by slot. One field, variant, serves both sides of a family: a
// child keeps its parent's slot there, while a parent's own value is lowered as its children go.
// Death runs on the age field, which jumps to -200 and is then compared with the style's end age.
// The colour conversion returns nothing and leaves its result in the state variables defined here.
KL_DEFINE_STATE(KitState, KIT_STATE)

namespace {

EnemyTableFields& T = EnemyTable;

float Jitter() { return (Rand() % 20 - 10) / 10.0f; }

}  // namespace

float Aim(int slot) { return AimFrom(T.x[slot], T.y[slot]); }
float AimJitter(int slot) { return AimJitterFrom(T.x[slot], T.y[slot]); }
float AimJitterFrom(float x, float y) {
    const float a = AimFrom(x, y);
    return a + Jitter();
}

int PL() { return Difficulty; }

int Fire(const BulletPic& b, float x, float y, float heading, float speed) {
    return SpawnBullet(b.sheet, b.sx, b.sy, b.w, b.h, x, y, b.scale, b.scale, heading, b.depth, speed, b.moveType,
                       b.alpha);
}

void Ring(const BulletPic& b, float x, float y, int n, float base, float speed) {
    // Multiplying before dividing keeps the spacing even: n = 15 gives steps of 24 degrees. With n
    // = 0 nothing is fired.
    for (int k = 0; k < n; ++k) Fire(b, x, y, base + 360.0f * k / n, speed);
}

void Fan(const BulletPic& b, float x, float y, float centre, float step, int kFrom, int kTo, float speed) {
    // Both ends count: centre 90, step 2, k from -1 to 1 fires at 88, 90 and 92.
    for (int k = kFrom; k <= kTo; ++k) Fire(b, x, y, centre + step * k, speed);
}

int Laser(int owner, float x, float y, float heading, float hScale, float vScale, float depth, int moveType,
          int alpha) {
    // Speed 0, because the beam does not fly: LaserProgram re-anchors it to its owner and
    // lengthens it by 2 a frame up to 350.
    const int b = SpawnBullet(12, 160, 0, 40, 0, x, y, hScale, vScale, heading, depth, 0, moveType, alpha);
    if (b >= 0) SetBulletOwner(b, owner);
    return b;
}

void Glow(int slot, float x, float y, float scale, int alpha, int red, int green, int blue, float depth) {
    SpawnEffect(19, 0, 192, 64, 64, x, y, scale, scale, 0, depth, 2, alpha, red, green, blue, static_cast<float>(slot),
                0);
}

void Muzzle(float x, float y) {
    SpawnEffect(0, 64, 209, 32, 30, x, y, 1.5, 1.5, 0, 0.21, 12, 205, 255, 255, 255, 0, 0);
}

void DeathExplosion(int slot, int scaleMod) {
    // At least 1, since a remainder by zero is undefined; FlagshipMoves, for one, can cut srcH
    // down to nothing.
    const int w = static_cast<int>(T.srcW[slot]) > 0 ? static_cast<int>(T.srcW[slot]) : 1;
    const int h = static_cast<int>(T.srcH[slot]) > 0 ? static_cast<int>(T.srcH[slot]) : 1;
    const float x = T.x[slot] - T.srcW[slot] / 2 + Rand() % w;
    const float y = T.y[slot] - T.srcH[slot] / 2 + Rand() % h;
    // The default scaleMod of 100 gives scales from 1 to 2.98. It must not be 0.
    const float k = 1 + (Rand() % scaleMod) / 50.0f;
    SpawnEffect(45, 0, 0, 44, 46, x, y, k, k, 0, 0.5, 4, 255, 255, 255, 255, 0, 0);
}

void Entry(int slot) {
    const int e = EnemyType(T.type[slot]).entry;
    // An entry value that is neither constant nor above zero leaves intangible as the behaviour
    // set it.
    if (e == ENTRY_ALWAYS)
        T.intangible[slot] = 1;
    else if (e == ENTRY_NEVER)
        T.intangible[slot] = 0;
    else if (e > 0)
        T.intangible[slot] = T.age[slot] < e ? 1 : 0;
}

int Mode(int slot) { return EnemyType(T.type[slot]).drawMode; }

int SpawnChild(int parent, int texture, float srcX, float srcY, float srcW, float srcH, float x, float y, float scale,
               float heading, float depth, float speed, int type, float hp, int alpha, int childAge) {
    const int c =
        SpawnEnemy(texture, srcX, srcY, srcW, srcH, x, y, scale, scale, heading, depth, speed, type, hp, alpha);
    // Must come before the writes below, which would otherwise index slot -1.
    if (c < 0) return -1;
    T.variant[c] = static_cast<float>(parent);
    T.age[c] = childAge;
    return c;
}

bool ParentGone(int slot, int parentType) {
    const int p = ParentOf(slot);
    return T.free[p] == 1 || (parentType != 0 && T.type[p] != parentType);
}

bool ChildDies(int slot, int parentType) {
    const int p = ParentOf(slot);
    // The slot is occupied, but by another type than the parent's.
    const bool stranger = !ParentGone(slot, 0) && ParentGone(slot, parentType);
    if (T.hp[slot] > 0 && T.hp[p] > 0 && !ParentGone(slot, parentType)) return false;
    // The count a hull reads: when it reaches 0, CapsHpWhenBare lowers the hull's hp.
    if (!stranger) T.variant[p] -= 1;
    KillAndFree(slot);
    return true;
}

void FreeEnemy(int slot) { FreeSlot(T, slot); }

void KillAndFree(int slot) {
    KillEnemy(slot);
    FreeEnemy(slot);
}

void StartDeathSequence(int slot) {
    T.intangible[slot] = 1;
    // With endAge -130 the sequence spans 70 steps of age. An endAge outside -200 to -1 would
    // never be met while the enemy is dying.
    T.age[slot] = -200;
}

bool DeathSequence(int slot, const DeathStyle& style) {
    if (Every(FrameCounter, 8)) RaiseSoundAt(SOUND_EXPLOSION, T.x[slot]);
    if (Every(FrameCounter, style.explodeEvery)) {
        DeathExplosion(slot, style.scaleMod);
        DeathExplosion(slot, style.scaleMod);
    }
    T.y[slot] += style.sink;
    return At(T.age[slot], style.endAge);
}

void EndWithSound(int slot) {
    KillEnemy(slot);
    // Reads x before the slot is given up.
    RaiseSoundAt(SOUND_LARGE_EXPLOSION, T.x[slot]);
    FreeEnemy(slot);
}

void RouteTurn(int slot) {
    // Up to two windows of ages, each turning the heading by its step per frame.
    struct Turn {
        float step1;
        int from1, to1;
        float step2 = 0;
        // The default window ends before it begins, so rows with one turn never apply step2.
        int from2 = 0, to2 = -1;
    };
    // Indexed by variant. With both ends counted, row 0 turns 30 frames by 1.5, or 45 degrees, and
    // later turns back.
    static constexpr Turn Turns[16] = {
        {1.5f, 100, 129, -1.5f, 150, 179},  // 0
        {1.5f, 100, 129, -1.5f, 150, 179},  // 1
        {0, 0, -1},                         // 2: glides to groundX 112 instead
        {-1.5f, 100, 129},                  // 3
        {2, 150, 179},                      // 4
        {0, 0, -1},                         // 5: heading 45 once groundY <= 240
        {0, 0, -1},                         // 6: heading 110 once groundY <= 220
        {-3, 120, 149},                     // 7
        {3, 120, 149},                      // 8
        {3, 120, 149},                      // 9
        {3, 30, 59},                        // 10
        {-3, 120, 149, -3, 500, 529},       // 11
        {3, 180, 209},                      // 12
        {-3, 30, 59},                       // 13
        {3, 120, 149, 3, 500, 529},         // 14
        {-3, 180, 209},                     // 15
    };
    const int v = static_cast<int>(T.variant[slot]);
    if (v < 0 || v > 15) return;
    const int a = T.age[slot];
    float& h = T.heading[slot];
    if (v == 2 && a <= 120) {
        float& gx = T.groundX[slot];
        // Both tests run in the same frame: 112.2 drops to 111.8 and is raised to 112.2 again, so
        // the glide rests within a step of 112.
        if (gx > 112) gx -= 0.4f;
        if (gx < 112) gx += 0.4f;
    }
    if (v == 5 && T.groundY[slot] <= 240) h = 45;
    if (v == 6 && T.groundY[slot] <= 220) h = 110;
    const Turn& t = Turns[v];
    if (During(a, t.from1, t.to1)) h += t.step1;
    if (During(a, t.from2, t.to2)) h += t.step2;
}

void HslToRgb(double hue, double saturation, double lightness) {
    // Grey: hue has no effect.
    if (saturation == 0) {
        HslRed = HslGreen = HslBlue = lightness * 255;
        return;
    }
    // q is the strongest channel and p the weakest. Hue 0, saturation 1, lightness 0.5 give q = 1
    // and p = 0, so red is 255 and the others 0.
    const double q = lightness < 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double p = 2 * lightness - q;
    auto channel = [p, q](double t) {
        // One wrap is enough for a hue in 0..1, as the channels shift it by only a third.
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 1.0 / 2) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    HslRed = channel(hue + 1.0 / 3) * 255;
    HslGreen = channel(hue) * 255;
    HslBlue = channel(hue - 1.0 / 3) * 255;
}

void Toward(float& v, float target, float step) {
    // Within one step the value snaps to the target instead of swinging around it: from 0 to 1 by
    // 0.4 goes 0.4, 0.8, 1.
    if (v < target - step)
        v += step;
    else if (v > target + step)
        v -= step;
    else
        v = target;
}
