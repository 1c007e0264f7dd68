// The ship: movement, banking, options, hit-box marker, death and fly-in,
// game over, and the resolution of a hit.
#pragma once

#include <cstdint>

#include "core/state_vars.h"

// clang-format off
#define PLAYER_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                \
    VALUE(float, PlayerX, 320.0f)                                        \
    VALUE(float, PlayerY, 412.0f)                                        \
    VALUE(int, Bombs, 2)                                                 \
    VALUE(int, DeathCount, 0)                                            \
    VALUE(int, InvulnTimer, 0)                                           \
    VALUE(uint8_t, DeathFlag, 0)                                         \
    VALUE(uint8_t, RespawnFlag, 0)                                       \
    VALUE(float, DeathStretch, 1.0f)                                     \
    VALUE(int, Bank, 0)          /* -16..16, negative = left */          \
    VALUE(int, OptionSpread, 24) /* 10..24 */                            \
    VALUE(int, OptionLift, 0)    /* 0..24 */                             \
    VALUE(int, ShotHold, 0)      /* frames the shot key has been held */ \
    VALUE(int, ShotTimer, 0)     /* frames left of the current burst */  \
    VALUE(float, LaserCharge, 0.0f)
// clang-format on
KL_DECLARE_STATE(PlayerState, PLAYER_STATE)

// Normal and slow speed of ship type 1..3 (index 0 unused).
extern const float ShipSpeedNormal[4];
extern const float ShipSpeedSlow[4];

// The player routine of the play-field frame.
void PlayerFrame();
// Run every play frame after HitPending is lowered; acts when it is 1.
void ResolveHit();
// Held state of key binding 0..7 (up, down, left, right, shot, rapid fire,
// Bomb, Hyper).
bool PlayerKeyHeld(int binding);
// Any hit on the ship is reported this way.
void ReportPlayerHit();
