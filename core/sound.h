// Sound-effect requests: any code raises an entry during a frame and the
// player routine plays every raised entry once at the end of it.
#pragma once

#include <cstdint>

#include "core/state_vars.h"

constexpr int SOUND_REQUEST_COUNT = 50;
constexpr int SOUND_ENTRY_COUNT = 34;

using SoundRequestFlags = uint8_t[SOUND_REQUEST_COUNT];
#define SOUND_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) VALUE(SoundRequestFlags, SoundRequest, {})
KL_DECLARE_STATE(SoundState, SOUND_STATE)
// The entries the game raises; the rest are loaded and playable only.
constexpr int SOUND_SHOT_BURST = 6, SOUND_LARGE_EXPLOSION = 7, SOUND_EXPLOSION = 8, SOUND_SHIP_HIT = 13,
              SOUND_BOMB = 15, SOUND_EXTEND = 29;

struct SoundEntry {
    int stream;  // index into SoundEffects
    int factor;  // loudness 0..100, scaled by the effect volume setting
};
extern const SoundEntry SoundTable[SOUND_ENTRY_COUNT];

// Plays each raised entry 0..33 once, then clears all 50 requests.
void FlushSoundRequests();
