// Shared pieces of the stage 4 to 7 bosses.
#include "enemies/boss_late.h"

#include "core/state.h"
#include "enemies/boss.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"

namespace {
EnemyTableFields& T = EnemyTable;
}

bool BossAlive() {
    // With BossSlot out of range this is slot 400, which is always free, so the test below gives
    // false.
    const int b = BossAt();
    // Age must be tested too, since a trigger can refill hp: type 24 enters its death sequence
    // with hp 1200 at age -200.
    return T.free[b] != 1 && T.hp[b] > 0 && T.age[b] >= 0;
}

void DrawMirroredPair(int s, float srcX, float srcY, float w, float h, float hotX, float hotY, float scale) {
    hgeSprite* sp = T.sprite[s];
    float keepX, keepY;
    sp->GetHotSpot(&keepX, &keepY);
    sp->SetTextureRect(srcX, srcY, w, h);
    sp->SetHotSpot(hotX, hotY);
    sp->RenderEx(T.x[s], T.y[s], 0, scale, scale);
    // A negative horizontal scale flips the picture about the hot spot, which lies on the enemy's
    // position in both draws.
    sp->RenderEx(T.x[s], T.y[s], 0, -scale, scale);
    sp->SetTextureRect(T.srcX[s], T.srcY[s], T.srcW[s], T.srcH[s]);
    sp->SetHotSpot(keepX, keepY);
}

void FadeIn(int s, int step) {
    // Clamped at opaque: 250 with step 10 gives 255, not 260.
    if (T.alpha[s] < 255) T.alpha[s] = T.alpha[s] + step > 255 ? 255 : T.alpha[s] + step;
}

void EngineFlame(int s, float x, float y, int alpha) {
    SpawnEffect(19, 0, 192, 64, 64, x, y, 0.5, 0.7, 0, 0.75, 14, alpha, 255, 150, 90, static_cast<float>(s), 0);
}

void SetPicture(int s, float srcX, float srcY, float w, float h, float hotX, float hotY) {
    // The table needs the rectangle too, because both mirror routines reload it from there.
    T.srcX[s] = srcX;
    T.srcY[s] = srcY;
    T.srcW[s] = w;
    T.srcH[s] = h;
    T.sprite[s]->SetTextureRect(srcX, srcY, w, h);
    T.sprite[s]->SetHotSpot(hotX, hotY);
}

void DrawMirrorHalf(int s) {
    hgeSprite* sp = T.sprite[s];
    sp->SetTextureRect(T.srcX[s], T.srcY[s], T.srcW[s], T.srcH[s]);
    // The hot spot is whatever the sprite holds, such as the one SetPicture set.
    sp->RenderEx(T.x[s], T.y[s], 0, -T.hScale[s], T.vScale[s]);
}
