// The vocabulary the behaviour rows are written in: aimed and jittered
// headings, bullet pictures with their scale, depth and programme, rings and
// fans, a by-play-level chooser, engine glows and muzzle flashes, the
// parent-child protocol, the large-enemy death sequence, the route turns and
// the rainbow colour. A behaviour should read like its row.
//
// Divisions written in the rows are real divisions unless the row says trunc.
#pragma once

#include "core/state_vars.h"

#include <cstdint>

#include "enemies/enemy.h"
#include "playfield/heading.h"

// ---- headings

// Heading from the enemy to the ship (AimFrom, from a point, comes with
// playfield/heading.h).
float Aim(int slot);
// Aim +- 1 degree: aim + (rand() mod 20 - 10) / 10.
float AimJitter(int slot);
float AimJitterFrom(float x, float y);

// ---- play level

// The current play level (1 or 2).
int PL();
// The value for the current play level.
template <typename T>
T ByLevel(T level1, T level2) {
    return PL() == 2 ? level2 : level1;
}

// ---- bullets

// A bullet picture with the look it is fired with. P(sx, sy) is the 16 x 16
// picture of sheet 0; NEEDLE the 7 x 27 one. Defaults: scale 1, depth 0.5,
// moveType 0.
struct BulletPic {
    int16_t sheet, sx, sy, w, h;
    float scale = 1, depth = 0.5f;
    int moveType = 0;
    int alpha = 255;
    constexpr BulletPic Scale(float s) const {
        BulletPic b = *this;
        b.scale = s;
        return b;
    }
    constexpr BulletPic Depth(float d) const {
        BulletPic b = *this;
        b.depth = d;
        return b;
    }
    constexpr BulletPic Move(int m) const {
        BulletPic b = *this;
        b.moveType = m;
        return b;
    }
    constexpr BulletPic Alpha(int a) const {
        BulletPic b = *this;
        b.alpha = a;
        return b;
    }
};
constexpr BulletPic P(int sx, int sy) { return {0, static_cast<int16_t>(sx), static_cast<int16_t>(sy), 16, 16}; }
constexpr BulletPic NEEDLE = {0, 0, 485, 7, 27};

// One bullet; returns its slot, or -1 when the table is full.
int Fire(const BulletPic& b, float x, float y, float heading, float speed);
// Ring n: n bullets at base + 360k/n, k = 0..n-1.
void Ring(const BulletPic& b, float x, float y, int n, float base, float speed);
// Fan: bullets at centre + step*k for k = kFrom..kTo.
void Fan(const BulletPic& b, float x, float y, float centre, float step, int kFrom, int kTo, float speed);
// A laser (moveType 1 or 2) owned by the enemy, from (x, y); returns its slot.
int Laser(int owner, float x, float y, float heading, float hScale, float vScale, float depth, int moveType,
          int alpha = 255);

// ---- effects

// Engine glow: effect sheet 19 (0, 192, 64, 64), kind 2, tied to the enemy by
// its alpha code (see the effects table).
void Glow(int slot, float x, float y, float scale, int alpha, int red, int green, int blue, float depth = 0.85f);
// Muzzle flash: effect sheet 0 (64, 209, 32, 30), scale 1.5, depth 0.21, kind 12, alpha 205.
void Muzzle(float x, float y);
// Explosion puff of the death sequences: sheet 45 (0, 0, 44, 46) at a random
// point of the enemy's picture, scale 1 + (rand() mod scaleMod)/50, kind 4.
void DeathExplosion(int slot, int scaleMod = 100);

// ---- entry

// intangible := 1 while age < the type's entry threshold, else 0 (only for
// types with a plain threshold).
void Entry(int slot);
// The type's drawing mode.
int Mode(int slot);

// ---- parents and children

// Spawns a child at the parent's position (or where given) with the parent's
// slot in its variant and the given age; returns its slot, or -1.
int SpawnChild(int parent, int texture, float srcX, float srcY, float srcW, float srcH, float x, float y, float scale,
               float heading, float depth, float speed, int type, float hp, int alpha, int childAge);
// The parent's slot of a child.
inline int ParentOf(int slot) { return EnemySlotOf(EnemyTable.variant[slot]); }
// The child death rule: when the child's hp <= 0, or its parent's hp <= 0,
// or the parent's slot is free, the parent's variant drops by 1, the child is
// killed and freed; returns true then. With a parentType, a parent slot now
// holding another type (refilled the frame the parent left) also counts as
// gone, and that newcomer's variant is left alone.
bool ChildDies(int slot, int parentType = 0);
// The parent is gone: its slot is free, or holds another type than parentType
// (0: any type).
bool ParentGone(int slot, int parentType = 0);
// Frees the slot (and its lasers stay: callers cancel them where a row says).
void FreeEnemy(int slot);
// KillEnemy then free.
void KillAndFree(int slot);

// ---- the large-enemy death sequence

// intangible := 1 and age := -200.
void StartDeathSequence(int slot);
struct DeathStyle {
    int endAge;            // the age the sequence ends on (-130, -100, -80, -20 ...)
    float sink = 0;        // y += sink per frame
    int scaleMod = 100;    // explosion scale 1 + (rand() mod scaleMod)/50
    int explodeEvery = 1;  // explosions on frames with FrameCounter mod this = 0
};
// One frame of the sequence (age < 0): sound 8 every 8 frames of FrameCounter,
// two explosions, sinking. Returns true on the final frame (age = endAge):
// the caller then runs the type's ending.
bool DeathSequence(int slot, const DeathStyle& style);
// The commonest ending: KillEnemy, sound 7, free.
void EndWithSound(int slot);

// ---- routes and colours

// The heading programme of route-following enemies, by trunc(variant).
void RouteTurn(int slot);
// Eases a value towards a target by a step per frame, landing on it.
void Toward(float& v, float target, float step);

#define KIT_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    VALUE(double, HslRed, 0)                           \
    VALUE(double, HslGreen, 0)                         \
    VALUE(double, HslBlue, 0)
KL_DECLARE_STATE(KitState, KIT_STATE)
// CSS HSL to RGB, all in 0..1; the results times 255 go to HslRed/Green/Blue.
void HslToRgb(double hue, double saturation, double lightness);
