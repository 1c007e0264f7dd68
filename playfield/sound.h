// Sound-effect requests: any code raises an entry during a frame and the
// player routine plays every raised entry once at the end of it.
#pragma once

#include <cstdint>

constexpr int SOUND_REQUEST_COUNT = 50;
constexpr int SOUND_ENTRY_COUNT = 34;

extern uint8_t SoundRequest[SOUND_REQUEST_COUNT];

struct SoundEntry {
    int stream;   // index into SoundEffects
    int factor;   // loudness 0..100, scaled by the effect volume setting
};
extern const SoundEntry SoundTable[SOUND_ENTRY_COUNT];

// Plays each raised entry 0..33 once, then clears all 50 requests.
void FlushSoundRequests();
