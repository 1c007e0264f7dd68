// Small pieces the bosses of stages 4 to 7 share: whether the boss still
// lives, the bigger bullet pictures, mirrored side pictures, fade-ins.
#pragma once

#include "enemies/kit.h"

// The boss is in use, alive and not dying: companions die with it.
bool BossAlive();

// Pictures of the bigger bullet sheets (sheet, source x, y, w, h).
constexpr BulletPic Pic(int sheet, int sx, int sy, int w, int h) {
    return {static_cast<int16_t>(sheet), static_cast<int16_t>(sx), static_cast<int16_t>(sy), static_cast<int16_t>(w),
            static_cast<int16_t>(h)};
}
// A 32 x 32 spinner of sheet 51 in colour c (hit radius 4).
constexpr BulletPic Spinner(int c) { return Pic(51, 32 * c, 32, 32, 32); }
// A 32 x 32 big orb of sheet 2 in colour c (hit radius 8).
constexpr BulletPic BigOrb(int c) { return Pic(2, 32 * c, 32, 32, 32); }
// A 32 x 32 big ring of sheet 2 in colour c (hit radius 8).
constexpr BulletPic BigRing(int c) { return Pic(2, 32 * c, 256, 32, 32); }

// Draws a picture of the enemy's own sheet twice, as a pair mirrored about
// the enemy (hot spot given for the unmirrored one), then puts the enemy's
// rectangle and hot spot back.
void DrawMirroredPair(int slot, float srcX, float srcY, float w, float h, float hotX, float hotY, float scale);

// Fades the enemy in from alpha 0 by step per frame.
void FadeIn(int slot, int step);

// A mid-boss that left the fight at the end of its cycle carries age 2000
// and up (BossLeave); it fires no more.
inline bool HasLeft(int slot) { return EnemyTable.age[slot] >= 2000; }

// Kind-14 flame of the stage-4 boss at (x, y), rising; alpha 254 is the
// longer, hotter one.
void EngineFlame(int slot, float x, float y, int alpha);

// Gives the enemy a new picture of its sheet: rectangle and hot spot.
void SetPicture(int slot, float srcX, float srcY, float w, float h, float hotX, float hotY);
// Draws the enemy's picture once more mirrored about its hot spot: the
// other half of a machine drawn as two halves (the drawing mode draws the
// first).
void DrawMirrorHalf(int slot);
