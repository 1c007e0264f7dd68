// Top-level state of the program: the engine object, the mode, the frame
// clock and the run-wide values that every subsystem reads.
#pragma once

#include <cstdint>

#include "core/state_vars.h"
#include "gfx/engine_handle.h"

// GameMode values: the front end's screens, then play and the ending.
constexpr int MODE_TITLE = 0, MODE_DIFFICULTY = 1, MODE_SHIP = 2, MODE_OPTIONS = 3, MODE_KEYS = 4, MODE_DISPLAY = 5,
              MODE_PRACTICE = 6, MODE_RECORDS = 7, MODE_NAME_ENTRY = 8;
constexpr int MODE_FRONT_END_LAST = 8;  // every mode up to it is the front end's
constexpr int MODE_PLAY = 10, MODE_ENDING = 11;

// The 120 words that StageStart clears together: the input latches, the boss
// work values and the stage's secret count. Every later value that must be 0
// at a stage's start belongs in here.
struct StageWorkBlock {
    float InputFlags[7];
    float BossWork[4];
    float SecretKills;
    int32_t reserved[108];
};
static_assert(sizeof(StageWorkBlock) == 120 * 4, "the per-stage block is 120 words");

// clang-format off
#define TOP_LEVEL_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                         \
    VALUE(int, GameMode, MODE_TITLE) /* 0..8 front end, 10 play, 11 ending */          \
    VALUE(int, PauseState, 0)   /* 0 running, 1 pause menu, 2 leaving the pause */     \
    VALUE(int, StageNumber, 0)  /* 1..7 stages, 8 ending, 0 front end */               \
    VALUE(int, FrameCounter, 0) /* clock of every timeline; negative in a lead-in */   \
    VALUE(int, Lives, 0)        /* negative: game over; -2 ends the program */         \
    VALUE(uint8_t, QuitFlag, 0)                                                        \
    VALUE(uint8_t, StageClearFlag, 0)                                                  \
    VALUE(int, Difficulty, 0)   /* 1 or 2 in play */                                   \
    VALUE(int, EasyFlag, 0)                                                            \
    VALUE(int, ShipType, 0)     /* 1..3 */                                             \
    VALUE(int, BossSlot, 0)     /* enemy slot of the current boss */                   \
    VALUE(int, HitPending, 0)   /* countdown from a lethal hit to its resolution */    \
    VALUE(uint8_t, FreezeFlag, 0)                                                      \
    VALUE(float, ClearBonusCount, 0.0f)                                                \
    VALUE(int64_t, Score, 0)                                                           \
    VALUE(int64_t, HiScore, 0)                                                         \
    VALUE(StageWorkBlock, StageWork, {})
// clang-format on
KL_DECLARE_STATE(TopLevelState, TOP_LEVEL_STATE)

extern float (&BossWork)[4];  // scratch values of the current boss
extern float& SecretKills;    // special enemies destroyed this stage
