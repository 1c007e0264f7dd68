#include "core/stage_state.h"

#include "core/statehash.h"

uint8_t BossActive = 0;
float BackdropScroll = 0.0f;
float BackdropOffsetX = 0.0f;

void ResetStageState() {
    BossActive = 0;
    BackdropScroll = 0.0f;
    BackdropOffsetX = 0.0f;
}

void HashStageState(StateHasher& h) {
    h.Add(BossActive);
    h.Add(BackdropScroll);
    h.Add(BackdropOffsetX);
}
