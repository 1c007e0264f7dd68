// The sound-request flags and the table of the 34 play-field sounds.
#include "core/sound.h"

#include <cstring>

#include "core/resources.h"
#include "core/sound_place.h"
#include "core/state.h"

KL_DEFINE_STATE(SoundState, SOUND_STATE)

// Streams are in load order: 0 and 1 are the two se_tan00 handles.
// One entry a line, with its sound named beside it.
// clang-format off
const SoundEntry SoundTable[SOUND_ENTRY_COUNT] = {
    {0, 15},   // se_tan00
    {2, 20},   // se_tan01
    {3, 20},   // se_tan02
    {4, 50},   // se_kira00
    {5, 20},   // se_kira01
    {6, 20},   // se_kira02
    {7, 60},   // se_shoot1, started 0.3 s in
    {8, 50},   // se_enep01
    {9, 25},   // se_enep02
    {10, 100}, // se_damage00, never raised
    {11, 30},  // se_item00
    {12, 30},  // se_item01
    {13, 30},  // se_graze
    {14, 30},  // se_pldead00
    {15, 100}, // se_border
    {16, 40},  // se_gun00
    {18, 100}, // se_ch00
    {20, 100}, // se_timeout
    {17, 80},  // se_cat00
    {1, 45},   // se_tan00, second handle
    {19, 60},  // se_ex
    {21, 60},  // se_green
    {22, 40},  // se_lazer00
    {23, 40},  // se_lazer01
    {24, 40},  // se_lazer02
    {25, 60},  // se_power0
    {26, 60},  // se_power1
    {28, 60},  // se_nep00
    {22, 70},  // se_lazer00, same handle as entry 22
    {29, 50},  // se_extend
    {27, 60},  // se_powerup
    {30, 60},  // se_slash
    {31, 100}, // se_boon00
    {32, 100}, // se_don00
};
// clang-format on

static constexpr int SHOT_SOUND_ENTRY = 6;
static constexpr float SHOT_SOUND_SKIP = 0.3f;

void FlushSoundRequests() {
    for (int e = 0; e < SOUND_ENTRY_COUNT; ++e) {
        if (!SoundRequest[e]) continue;
        HCHANNEL chn = EngineInterface->Stream_Play(SoundEffects[SoundTable[e].stream], false,
                                                    EffectVolume(SoundTable[e].factor), SoundPan(e));
        if (e == SHOT_SOUND_ENTRY) EngineInterface->Channel_SetPos(chn, SHOT_SOUND_SKIP);
    }
    std::memset(SoundRequest, 0, sizeof SoundRequest);
    ClearSoundPlaces();
}
