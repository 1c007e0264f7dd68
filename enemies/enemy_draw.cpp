// How an enemy looks: the low-health and hit tint, the ten drawing modes and
// the per-type overlays drawn over the body.
#include <cmath>
#include <cstdlib>

#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_types.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"
#include "playfield/heading.h"

namespace {

// Draws an enemy in three steps that UpdateEnemy calls in order: the tint colours the slot's
// sprite, the drawing mode picks a picture and renders it, and the overlay of the type, if it has
// one, goes on top. All three share one sprite per slot, so whatever they set on it lasts. Modes
// choose their texture rectangle anew on each call, and the tint resets the colour each frame, but
// an overlay that changes the hot spot or blend mode has to put it back.
EnemyTableFields& T = EnemyTable;

// Each frame lasts 8 ages, so age 20 gives frame 2. The absolute value keeps a negative age from
// giving a negative frame.
int Anim4(int s) { return (std::abs(T.age[s]) % 32) / 8; }

void Frame(int s, int k) { T.sprite[s]->SetTextureRect(T.srcX[s] + k * T.srcW[s], T.srcY[s], T.srcW[s], T.srcH[s]); }

void Draw(int s, float hs, float vs, float rot = 0) { T.sprite[s]->RenderEx(T.x[s], T.y[s], rot, hs, vs); }

// Left-bank frames are the right-bank ones mirrored.
float BankScale(int s) { return T.bank[s] > 0 ? T.hScale[s] : -T.hScale[s]; }

// Ground enemies ride the scrolling backdrop: move the anchor, then project.
void GroundProject(int s) {
    // For ground enemies groundX and groundY are the real position; x and y are recomputed from
    // them, which discards the move UpdateEnemy made. With a backdrop offset of 0, groundX 100
    // lands at x 313. The vertical step is subtracted because y falls as groundY grows.
    const int k = AngleIndex(T.heading[s]);
    T.groundX[s] += T.speed[s] * AngleSinTable[k];
    T.groundY[s] -= T.speed[s] * AngleCosTable[k];
    T.x[s] = (T.groundX[s] - BackdropOffsetX) * 1.3 + 183;
    T.y[s] = (BackdropScroll - T.groundY[s]) * 1.3;
}

void BankingFlier(int s) {
    if (static_cast<int>(T.bank[s]) == 0) {
        Frame(s, Anim4(s));
        Draw(s, T.hScale[s], T.vScale[s]);
        return;
    }
    const int b = static_cast<int>(std::fabs(T.bank[s]));
    // Frames 4 to 7 lead into the bank and 8 to 11 animate the full bank: a bank of -9 gives frame
    // 6, mirrored.
    Frame(s, b == 16 ? Anim4(s) + 8 : 4 + b / 4);
    Draw(s, BankScale(s), T.vScale[s]);
}

void Animated(int s) {
    Frame(s, Anim4(s));
    Draw(s, T.hScale[s], T.vScale[s]);
}

void Still(int s) {
    Frame(s, 0);
    Draw(s, T.hScale[s], T.vScale[s]);
}

void Turned(int s) {
    Frame(s, 0);
    Draw(s, T.hScale[s], T.vScale[s], T.heading[s] / 57.3);
}

void GroundVehicle(int s) {
    GroundProject(s);
    hgeSprite* sp = T.sprite[s];
    // Measured from heading 180 so that both sides share pictures: 135 and 225 both give 45 and
    // facing 3, and the second is mirrored below.
    const int a = static_cast<int>(std::fabs(T.heading[s] - 180));
    int facing = 0;
    if (a > 0 && a < 90)
        facing = 3;
    else if (a == 90)
        facing = 2;
    else if (a > 90 && a < 180)
        facing = 1;
    else if (static_cast<int>(T.heading[s]) == 180)
        facing = 4;
    sp->SetHotSpot(32, 32);
    sp->SetTextureRect(64 * facing, 544, 64, 64);
    const float hs = T.heading[s] > 180 ? -1.2 * T.hScale[s] : 1.2 * T.hScale[s];
    sp->RenderEx(T.x[s], T.y[s] + 8 * T.vScale[s], 0, hs, 1.2 * T.vScale[s]);
    // The picture drawn next is half of srcW by half of srcH, so a quarter of each is its centre.
    sp->SetHotSpot(T.srcW[s] / 4, T.srcH[s] / 4);
    sp->SetTextureRect(T.srcX[s], T.srcY[s], T.srcW[s] / 2, T.srcH[s] / 2);
    if (T.alpha[s] == 255) Draw(s, T.hScale[s], T.vScale[s]);
}

void GroundObject(int s) {
    GroundProject(s);
    Still(s);
}

void GroundTurned(int s) {
    GroundProject(s);
    Turned(s);
}

void Strip70(int s) {
    T.sprite[s]->SetTextureRect(T.srcX[s] + 70 * ((std::abs(T.age[s]) % 48) / 6), T.srcY[s], T.srcW[s], T.srcH[s]);
    Draw(s, T.hScale[s], T.vScale[s]);
}

void LargeBankingCraft(int s) {
    hgeSprite* sp = T.sprite[s];
    T.srcW[s] = 64;
    if (static_cast<int>(T.bank[s]) == 0) {
        Frame(s, Anim4(s));
        Draw(s, T.hScale[s], T.vScale[s]);
    } else {
        const int b = static_cast<int>(std::fabs(T.bank[s]));
        // At full bank 16 / 4 would ask for a fifth picture, so it keeps the fourth, at 192.
        const float sx = b == 16 ? T.srcX[s] + 192 : T.srcX[s] + 64 * (b / 4);
        sp->SetTextureRect(sx, T.srcY[s] + 80, 64, T.srcH[s]);
        Draw(s, BankScale(s), T.vScale[s]);
    }
    // BodyHitTest and RemoveIfOffScreen read srcW, so for types below 69 the 64 used for drawing
    // must not stay in it.
    if (T.type[s] < 69) T.srcW[s] = 300;
}

void HalfWidth(int s) {
    T.srcW[s] = 48;
    T.sprite[s]->SetTextureRect(T.srcX[s], T.srcY[s], 48, T.srcH[s]);
    Draw(s, T.hScale[s], T.vScale[s]);
    T.srcW[s] = 96;
}

using DrawModeFn = void (*)(int s);
// Indexed by the draw mode of the type table, so the order is fixed: moving an entry changes the
// look of the types that use its number.
const DrawModeFn DrawModes[10] = {BankingFlier,      Animated,     Still,        Turned,
                                  GroundVehicle,     GroundObject, GroundTurned, Strip70,
                                  LargeBankingCraft, HalfWidth};

uint32_t WithAlpha(int alpha, uint32_t rgb) { return static_cast<uint32_t>(alpha) * 0x1000000u + rgb; }

}  // namespace

namespace Overlay {

void HoverShadow(int s) {
    hgeSprite* sp = T.sprite[s];
    sp->SetHotSpot(127, 78);
    sp->SetTextureRect(0, 723, 254, 156);
    // Bobs over ten ages: age 5 gives a lift of 24, age 10 gives 26.5.
    const float lift = std::abs(T.age[s] % 10 - 5) / 2.0f + 24;
    sp->RenderEx(T.x[s], T.y[s] - lift * T.vScale[s], 0, T.hScale[s] + 0.02, T.vScale[s]);
    sp->SetHotSpot(192, 70.5);
}

void Aura(int s) {
    hgeSprite* sp = T.sprite[s];
    sp->SetBlendMode(BLEND_COLORMUL_ALPHAADD);
    sp->SetTextureRect(T.srcX[s], T.srcY[s] - T.srcH[s], T.srcW[s], T.srcH[s]);
    sp->SetColor(WithAlpha((std::abs(T.age[s] % 40 - 20) * 9), 0x9B0000));
    Draw(s, T.hScale[s], T.vScale[s]);
    sp->SetBlendMode(BLEND_COLORMUL_ALPHABLEND);
}

void SpinningRing(int s) {
    hgeSprite* sp = T.sprite[s];
    sp->SetHotSpot(46, 46);
    sp->SetTextureRect(708, 482, 92, 92);
    sp->SetColor(0x69FFFFFF);
    Draw(s, 0.4 * T.hScale[s], 0.4 * T.vScale[s], T.age[s] / 3.3 + T.heading[s]);
    sp->SetHotSpot(T.srcW[s] / 2, T.srcH[s] / 2);
    sp->SetColor(0xFFFFFFFF);
}

void SideArms(int s) {
    hgeSprite* sp = T.sprite[s];
    sp->SetTextureRect(0, 124, 66, 200);
    sp->SetHotSpot(66, 100);
    sp->RenderEx(T.x[s] - BossWork[3], T.y[s] + BossWork[2], 0, 1, 1);
    sp->RenderEx(T.x[s] + BossWork[3], T.y[s] + BossWork[1], 0, -1, 1);
    sp->SetHotSpot(T.srcW[s] / 2, T.srcH[s] / 2);
}

// The true boss shows a ring that stays on it while it cannot be hit.
void EntryRing(int s) {
    if (T.age[s] % 10 != 0 || T.intangible[s] != 1) return;
    SpawnEffect(1, 128, 16, 64, 64, T.x[s], T.y[s], 1.5, 1.5, 0, 0.21, 18, 205, 255, 255, 255, 0, 0);
    // LastEffectSlot has to be read before another effect is spawned, or the enemy's slot number
    // would go to the wrong effect.
    EffectTable.parameter[LastEffectSlot] = static_cast<float>(s);
}

}  // namespace Overlay

void EnemyTint(int s) {
    uint32_t colour;
    // 257 is 0x101, so green and blue rise by the same amount: age 3 adds 0x6060. The largest
    // step, 0xE0E0, does not carry into red. Low health takes precedence over the hit flash.
    if (T.hp[s] < T.maxHp[s] / 8)
        colour = WithAlpha(T.alpha[s], 0xFF0000) + static_cast<uint32_t>((T.age[s] % 8) * 32 * 257);
    else
        colour = WithAlpha(T.alpha[s], T.hitFlash[s] ? 0x8080FF : 0xFFFFFF);
    T.sprite[s]->SetColor(colour);
}

void DrawEnemy(int s, int mode) {
    if (mode >= 0 && mode <= 9) DrawModes[mode](s);
}

void EnemyOverlay(int s) {
    if (const OverlayFn draw = EnemyType(T.type[s]).extra.overlay) draw(s);
}
