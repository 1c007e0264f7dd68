// The screen x of the sounds raised this frame.
#include "core/sound_place.h"

#include <algorithm>
#include <cstring>

#include "core/sound.h"
#include "core/state_vars.h"

// Where the sounds of this frame came from places them and never changes
// play, so it is no part of the digest.
using PlaceSums = float[SOUND_REQUEST_COUNT];
using PlaceCounts = int[SOUND_REQUEST_COUNT];
#define SOUND_PLACE_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET) \
    QUIET(PlaceSums, PlaceSum, {})                             \
    QUIET(PlaceCounts, PlaceCount, {})
KL_DEFINE_STATE(SoundPlaceState, SOUND_PLACE_STATE)

namespace {

constexpr float FIELD_CENTRE_X = 320, FIELD_HALF_WIDTH = 160;
constexpr float WIDEST_PAN = 60;

}  // namespace

void RaiseSoundAt(int entry, float x) {
    SoundRequest[entry] = 1;
    PlaceSum[entry] += x;
    PlaceCount[entry] += 1;
}

int SoundPan(int entry) {
    if (PlaceCount[entry] == 0) return 0;
    const float x = PlaceSum[entry] / static_cast<float>(PlaceCount[entry]);
    const float side = std::clamp((x - FIELD_CENTRE_X) / FIELD_HALF_WIDTH, -1.0f, 1.0f);
    return static_cast<int>(side * WIDEST_PAN);
}

void ClearSoundPlaces() {
    std::memset(PlaceSum, 0, sizeof PlaceSum);
    std::memset(PlaceCount, 0, sizeof PlaceCount);
}
