// The ship: movement, banking, options, hit-box marker, death and fly-in,
// game over, and the resolution of a hit.
#pragma once

#include <cstdint>

extern float PlayerX, PlayerY;
extern int Bombs;
extern int DeathCount;
extern int InvulnTimer;
extern uint8_t DeathFlag;
extern uint8_t RespawnFlag;
extern float DeathStretch;
extern int Bank;          // -16..16, negative = left
extern int OptionSpread;  // 10..24
extern int OptionLift;    // 0..24
extern int ShotHold;      // frames the shot key has been held
extern int ShotTimer;     // frames left of the current burst
extern float LaserCharge;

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

struct StateHasher;
// Every global of the ship, shots, Bomb and Hyper, items, scoring and the
// play-field frame back to its start-up value; the sprite pools are kept.
void ResetPlayfieldState();
void HashPlayfieldState(StateHasher& h);
