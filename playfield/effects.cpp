// Effects table: spawn, the per-kind step rules (data table + small actions)
// and the anchors of the kind-2 glows.
#include "playfield/effects.h"

#include "core/angles.h"
#include "core/clock.h"
#include "core/display_settings.h"
#include "core/resources.h"
#include "core/slot_table.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "core/statehash.h"
#include "enemies/enemy.h"
#include "enemies/enemy_types.h"
#include "gfx/sprite.h"
#include "playfield/heading.h"
#include "playfield/player.h"
#include "playfield/shots.h"

KL_DEFINE_STATE(EffectState, EFFECT_STATE)

namespace {

EffectTableFields& E = EffectTable;

// Where DrawEffect takes position and scale from: Plain uses the slot's own values, Grow enlarges
// them with age, ShipOffset adds the ship's position and AtEnemy uses the enemy's position
// instead.
enum class EffectDraw : uint8_t { Plain, Grow, ShipOffset, AtEnemy };

// Each step returns true when the effect ends this update (it is still drawn).
using EffectStep = bool (*)(int s);

struct EffectKindRule {
    EffectStep step;
    EffectDraw draw;
    int blend;
};

constexpr int ADD = BLEND_COLORMUL_ALPHAADD;
constexpr int NORMAL = BLEND_COLORMUL_ALPHABLEND;

// UpdateEffect raises the age before the step, so an effect spawned at age 0 first sees 1, and a
// limit of 16 means 16 drawn updates.
bool AgeAtLeast(int s, int n) { return E.age[s] >= n; }

// Dividing never brings a scale to exactly 0; 32 updates leave about 39 percent, so a puff of
// scale 2 ends near 0.78.
void ShrinkScales(int s) {
    E.hscale[s] = E.hscale[s] / 1.03;
    E.vscale[s] = E.vscale[s] / 1.03;
}

void GrowRing(int s) {
    E.hscale[s] += 0.05;
    E.vscale[s] += 0.05;
    E.alpha[s] -= 8;
}

// From alpha 255 the limit of 60 used by Spark and Drift is reached after 33 updates, which take
// 0.825 off both scales; a smaller starting scale would pass zero and turn the picture over.
void FadeShrink(int s) {
    E.alpha[s] -= 6;
    E.hscale[s] -= 0.025;
    E.vscale[s] -= 0.025;
}

// Position of a kind-2 glow by its anchor code (the effect's alpha).
void AnchorGlow(int s) {
    const int e = EnemySlotOf(E.parameter[s]);
    const int b = EnemySlotOf(static_cast<float>(BossSlot));
    const bool wide = E.hscale[s] > 1.5;
    // Alpha is both opacity and anchor code here, so changing a glow's opacity by one attaches it
    // somewhere else.
    switch (E.alpha[s]) {
        case 245:
            E.x[s] = EnemyTable.x[e];
            E.y[s] = EnemyTable.y[e];
            break;
        case 246:
            E.x[s] = EnemyTable.x[b];
            E.y[s] = EnemyTable.y[b] - 64;
            break;
        case 247:
            E.x[s] = EnemyTable.x[e];
            E.y[s] = BossActive ? EnemyTable.y[e] + 64 : EnemyTable.y[e];
            break;
        case 248:
            // Only y follows the enemy; x stays as spawned, and in other stages neither moves.
            if (StageNumber == 1)
                E.y[s] = EnemyTable.y[e] + 48;
            else if (StageNumber == 2)
                E.y[s] = EnemyTable.y[e] + 110;
            break;
        case 249:
            E.x[s] = PlayerX;
            E.y[s] = LaserTipY;
            break;
        case 250:
            E.x[s] = PlayerX - 14;
            E.y[s] = PlayerY - 27;
            break;
        case 251:
            E.x[s] = PlayerX + 14;
            E.y[s] = PlayerY - 27;
            break;
        case 252:
            E.x[s] = PlayerX - 26;
            E.y[s] = PlayerY - 4;
            break;
        case 253:
            E.x[s] = PlayerX + 26;
            E.y[s] = PlayerY - 4;
            break;
        case 254:
            E.x[s] = wide ? PlayerX - 18 : PlayerX - 12;
            E.y[s] = wide ? PlayerY + 10 : PlayerY - 14;
            break;
        case 255:
            E.x[s] = wide ? PlayerX + 18 : PlayerX + 12;
            E.y[s] = wide ? PlayerY + 10 : PlayerY - 14;
            break;
        // A glow with another alpha stays where it was spawned.
        default: break;
    }
}

bool Explosion(int s) {
    E.sprite[s]->SetZ(0.7f);
    // Frames lie side by side, 44 pixels apart: age 1 shows x 0 and age 16 shows x 660.
    E.sprite[s]->SetTextureRect((E.age[s] - 1) * 44, 0, 44, 46);
    return AgeAtLeast(s, 16);
}

bool AnchoredGlow(int s) {
    AnchorGlow(s);
    return AgeAtLeast(s, 16);
}

bool Glow16(int s) { return AgeAtLeast(s, 16); }

bool SlowExplosion(int s) {
    E.sprite[s]->SetZ(0.7f);
    // Halving the age holds a frame for two updates: ages 2 and 3 both show x 0, and the last
    // update, 32, shows x 660.
    E.sprite[s]->SetTextureRect((E.age[s] / 2) * 44 - 44, 0, 44, 46);
    return AgeAtLeast(s, 32);
}

bool PuffEmitter(int s) {
    // Alpha tells the two roles apart: 255 is the moving emitter, while its puffs are spawned with
    // 254, so they only shrink and never emit puffs themselves.
    if (E.alpha[s] == 255) {
        const int h = AngleIndex(E.rotation[s]);
        E.x[s] += 3.5 * AngleSinTable[h];
        E.y[s] += 3.5 * AngleCosTable[h];
        if (E.age[s] % 7 == 1)
            SpawnEffect(19, 0, 192, 64, 64, E.x[s], E.y[s], 2, 2, 100, 0.5, 5, 254, 165, 195, 251, 0, 0);
        // Only x ends an emitter, so its heading needs a sideways part.
        return E.x[s] < 140 || E.x[s] > 500;
    }
    ShrinkScales(s);
    return AgeAtLeast(s, 32);
}

bool FogCurtain(int s) {
    const int a = E.age[s];
    // The visible strip opens from the middle of a 512 wide picture: age 50 shows 128 to 384, age
    // 100 all of it. The hot spot moves with it so the centre stays put, while alpha falls to
    // about 30.
    E.sprite[s]->SetTextureRect(256 - 2.56 * a, 0, 5.12 * a, 512);
    E.alpha[s] = static_cast<int>(250 - 2.2 * a);
    E.sprite[s]->SetHotSpot(2.56 * a, 256);
    return AgeAtLeast(s, 100);
}

// Bomb and Hyper trail emitters, offsets from the ship.
bool TrailEmitter(int s, float step, float turn, int puffPeriod, int life) {
    // Emitters have alpha 255 or 254, which turn in opposite directions; puffs are spawned with
    // 253 and take the shrinking path below.
    if (E.alpha[s] >= 254) {
        const int h = AngleIndex(E.rotation[s]);
        E.x[s] += step * AngleSinTable[h];
        E.y[s] += step * AngleCosTable[h];
        E.rotation[s] += E.alpha[s] == 255 ? -turn : turn;
        if (E.rotation[s] < 0) E.rotation[s] += 360;
        if (E.rotation[s] >= 360) E.rotation[s] -= 360;
        // A period of 5 over 120 updates gives puffs at ages 1, 6 and so on to 116, 24 per
        // emitter; a period of 7 over 40 gives 6. Each puff takes a slot of the same table.
        if (E.age[s] % puffPeriod == 1)
            SpawnEffect(19, 0, 192, 64, 64, E.x[s], E.y[s], 2, 2, 100, 0.85, 7, 253, 165, 195, 251, 0, 0);
        return AgeAtLeast(s, life);
    }
    ShrinkScales(s);
    return AgeAtLeast(s, 32);
}

// Step length and turn make a closed loop: 120 updates of 3 degrees is one full circle, which
// brings the emitter back near its start. HyperTrail does the same with 40 updates of 9 degrees.
bool BombTrail(int s) { return TrailEmitter(s, 4.5f, 3, 5, 120); }
bool HyperTrail(int s) { return TrailEmitter(s, 5.5f, 9, 7, 40); }

bool TitleLetter(int s) {
    // 40 updates add 1.0 to hscale and turn the letter by 360 degrees, so it comes to rest at its
    // starting angle. From age 120 vscale shrinks instead while it turns again.
    if (E.age[s] <= 40) {
        E.hscale[s] += 0.025;
        E.rotation[s] -= 9;
    }
    if (E.age[s] >= 120) {
        E.vscale[s] -= 0.025;
        E.rotation[s] -= 9;
    }
    return At(E.age[s], 160);
}

// The colour is set before the step, so a flash spawned with alpha 255 is drawn at 255 first and
// at 3 on update 64. A longer life would take alpha below zero.
bool Flash(int s) {
    E.alpha[s] -= 4;
    return AgeAtLeast(s, 64);
}

bool Blink(int s) { return AgeAtLeast(s, 3); }

bool Ring(int s) {
    GrowRing(s);
    return At(E.age[s], 18);
}

bool Spark(int s) {
    FadeShrink(s);
    const int h = AngleIndex(E.rotation[s]);
    // Minus sine and plus cosine is where RenderEx turns the picture's downward direction, so the
    // spark flies along its own length. It slows from 3.9 pixels at age 1 to 0.7 at age 33.
    E.x[s] += -AngleSinTable[h] * (40 - E.age[s]) / 10;
    E.y[s] += AngleCosTable[h] * (40 - E.age[s]) / 10;
    return E.alpha[s] <= 60;
}

// Flames that ride on particular enemy types; the type row says how.
bool EnemyFlame(int s) {
    const int e = EnemySlotOf(E.parameter[s]);
    // A type without a flame function leaves the flame where it was spawned.
    if (const FlameFn move = EnemyType(EnemyTable.type[e]).extra.flame) move(s, e);
    return AgeAtLeast(s, 16) || EnemyTable.free[e] == 1;
}

bool Drift(int s) {
    FadeShrink(s);
    const int h = AngleIndex(E.rotation[s]);
    E.x[s] += -2 * AngleSinTable[h];
    E.y[s] += 2 * AngleCosTable[h];
    return E.alpha[s] <= 60;
}

// With a spawn age of 0 or more this lasts a single drawn update; only a negative one lets the
// enemy's slot decide.
bool OneShot(int s) { return AgeAtLeast(s, 1) || EnemyTable.free[EnemySlotOf(E.parameter[s])] == 1; }

// Indexed by kind, so row order matters. A new kind needs a row here, a larger array and a higher
// bound in UpdateEffect, which also keeps the empty row 0 from being called.
const EffectKindRule KindRules[20] = {
    {nullptr, EffectDraw::Plain, NORMAL},        // 0: no such kind
    {Explosion, EffectDraw::Plain, NORMAL},      // 1
    {AnchoredGlow, EffectDraw::Grow, ADD},       // 2
    {Glow16, EffectDraw::Grow, ADD},             // 3
    {SlowExplosion, EffectDraw::Plain, NORMAL},  // 4
    {PuffEmitter, EffectDraw::Plain, ADD},       // 5
    {FogCurtain, EffectDraw::Plain, NORMAL},     // 6
    {BombTrail, EffectDraw::ShipOffset, ADD},    // 7
    {HyperTrail, EffectDraw::ShipOffset, ADD},   // 8
    {TitleLetter, EffectDraw::Plain, NORMAL},    // 9
    {Flash, EffectDraw::Plain, NORMAL},          // 10
    {Blink, EffectDraw::Plain, NORMAL},          // 11
    {Ring, EffectDraw::Plain, NORMAL},           // 12
    {Spark, EffectDraw::Plain, ADD},             // 13
    {EnemyFlame, EffectDraw::Grow, ADD},         // 14
    {Drift, EffectDraw::Plain, ADD},             // 15
    {OneShot, EffectDraw::Grow, ADD},            // 16
    {Ring, EffectDraw::AtEnemy, NORMAL},         // 17
    {Ring, EffectDraw::Plain, ADD},              // 18
    {Glow16, EffectDraw::Grow, ADD},             // 19
};

// Kinds drawn fainter when flashes are softened: the bursts of a large
// craft's death (4), the Bomb and Hyper trails (7, 8), full-screen flashes (10).
bool FlashKind(int kind) { return kind == 4 || kind == 7 || kind == 8 || kind == 10; }

void DrawEffect(int s, EffectDraw how) {
    hgeSprite* sp = E.sprite[s];
    // Rotations are kept in degrees; 57.3 is roughly 180 / pi.
    const float rot = E.rotation[s] / 57.3;
    switch (how) {
        case EffectDraw::Plain: sp->RenderEx(E.x[s], E.y[s], rot, E.hscale[s], E.vscale[s]); break;
        case EffectDraw::Grow: {
            // The factor is about 0.53 at age 1 and exactly 1 at age 16, so a glow living 16
            // updates reaches its full scale on the last one.
            const float k = E.age[s] / 32.0f + 0.5f;
            sp->RenderEx(E.x[s], E.y[s], rot, k * E.hscale[s], k * E.vscale[s]);
            break;
        }
        case EffectDraw::ShipOffset:
            sp->RenderEx(PlayerX + E.x[s], PlayerY + E.y[s], rot, E.hscale[s], E.vscale[s]);
            break;
        case EffectDraw::AtEnemy: {
            const int e = EnemySlotOf(E.parameter[s]);
            sp->RenderEx(EnemyTable.x[e], EnemyTable.y[e], rot, E.hscale[s], E.vscale[s]);
            break;
        }
    }
}

}  // namespace

namespace Flame {

// Alpha picks the side: 255 is 48 pixels left of the enemy, other values 48 pixels right.
void TwinEngines48(int s, int e) {
    E.x[s] = E.alpha[s] == 255 ? EnemyTable.x[e] - 48 : EnemyTable.x[e] + 48;
    E.y[s] = EnemyTable.y[e];
}

// Two trails: the 254 one longer, the other shorter and cooling.
void SplitTrail(int s, int) {
    const int h = AngleIndex(E.rotation[s]);
    if (E.alpha[s] == 254) {
        E.x[s] += -AngleSinTable[h] * 5;
        E.y[s] += AngleCosTable[h] * 4;
    } else {
        E.x[s] += -AngleSinTable[h] * 3;
        E.y[s] += AngleCosTable[h] * 3;
        // Over 16 updates the last drawn colour has lost 15 steps, so starting with at least 225
        // red and 105 green keeps both from going below zero.
        E.red[s] -= 15;
        E.green[s] -= 7;
    }
}

void Trail(int s, int) {
    const int h = AngleIndex(E.rotation[s]);
    E.x[s] += -AngleSinTable[h] * 5;
    E.y[s] += AngleCosTable[h] * 4;
}

}  // namespace Flame

// Spawning and updating use a slot's sprite without testing it, so this has to come before the
// first spawn.
void CreateEffectSprites() { CreateSlotSprites(E); }

void ClearEffectTable() { ResetSlotsKeepingSprites(E); }

// Fills a free slot and returns it, or returns -1 with nothing changed here when there is none.
// Every column set below is overwritten because slots are reused.
int SpawnEffect(int texture, int srcX, int srcY, int srcW, int srcH, float x, float y, float hscale, float vscale,
                float rotation, float depth, int kind, int alpha, int red, int green, int blue, float parameter,
                int age) {
    const int s = TakeFreeSlot(E);
    if (s < 0) return -1;
    hgeSprite* sp = E.sprite[s];
    // The texture comes before the rectangle, whose coordinates are divided by the texture's size.
    sp->SetTexture(TableTexture(texture));
    sp->SetTextureRect(srcX, srcY, srcW, srcH);
    sp->SetZ(depth);
    sp->SetHotSpot(srcW / 2.0f, srcH / 2.0f);
    E.x[s] = x;
    E.y[s] = y;
    E.hscale[s] = hscale;
    E.vscale[s] = vscale;
    E.rotation[s] = rotation;
    E.kind[s] = kind;
    E.alpha[s] = alpha;
    E.red[s] = red;
    E.green[s] = green;
    E.blue[s] = blue;
    E.parameter[s] = parameter;
    E.age[s] = age;
    UseSlot(E, s);
    // Puffs spawned from inside a step change this too.
    LastEffectSlot = s;
    return s;
}

// Advances and draws one effect in a single pass: age, colour, step, drawing, release. Position
// and scale changes made by the step show at once, but its alpha, red and green changes show on
// the next update.
void UpdateEffect(int s) {
    hgeSprite* sp = E.sprite[s];
    E.age[s] += 1;
    // Channels must stay within 0 to 255: an alpha of -8 would wrap to 248, nearly opaque, and a
    // negative red would spill into the alpha bits.
    sp->SetColor(static_cast<uint32_t>(E.alpha[s]) << 24 | static_cast<uint32_t>(E.red[s]) << 16 |
                 static_cast<uint32_t>(E.green[s]) << 8 | static_cast<uint32_t>(E.blue[s]));
    sp->SetBlendMode(NORMAL);
    const int kind = E.kind[s];
    if (kind < 1 || kind > 19) {  // no such kind: nothing to draw, and the slot is not kept
        FreeSlot(E, s);
        return;
    }
    const EffectKindRule& rule = KindRules[kind];
    const bool ends = rule.step(s);
    sp->SetBlendMode(rule.blend);
    if (FlashKind(kind)) {
        // The softened colour is only drawn, never kept.
        const uint32_t colour = sp->GetColor();
        sp->SetColor(FlashColour(colour));
        DrawEffect(s, rule.draw);
        sp->SetColor(colour);
    } else {
        DrawEffect(s, rule.draw);
    }
    // Released only after drawing, so the last frame is seen and the slot stays in use while the
    // step spawns puffs.
    if (ends) FreeSlot(E, s);
}
