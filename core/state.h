// Top-level state of the program: the engine object, the mode, the frame
// clock and the run-wide values that every subsystem reads.
#pragma once

#include <cstdint>

#include "gfx/engine_handle.h"

extern int GameMode;  // 0..4 front end, 10 play, 11 ending
// GameMode values: the front end's screens, then play and the ending.
constexpr int MODE_TITLE = 0, MODE_DIFFICULTY = 1, MODE_SHIP = 2, MODE_OPTIONS = 3, MODE_KEYS = 4;
constexpr int MODE_FRONT_END_LAST = 6;  // every mode up to it is the front end's
constexpr int MODE_PLAY = 10, MODE_ENDING = 11;
extern int PauseState;    // 0 running, 1 pause menu, 2 leaving the pause
extern int StageNumber;   // 1..7 stages, 8 ending, 0 front end
extern int FrameCounter;  // clock of every timeline; negative in a lead-in
extern int Lives;         // negative: game over; -2 ends the program
extern uint8_t QuitFlag;
extern uint8_t StageClearFlag;
extern int Difficulty;  // 1 or 2 in play
extern int EasyFlag;
extern int ShipType;    // 1..3
extern int BossSlot;    // enemy slot of the current boss
extern int HitPending;  // countdown from a lethal hit to its resolution
extern uint8_t FreezeFlag;
extern float ClearBonusCount;
extern int64_t Score;
extern int64_t HiScore;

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
extern StageWorkBlock StageWork;
extern float (&BossWork)[4];  // scratch values of the current boss
extern float& SecretKills;    // special enemies destroyed this stage

struct StateHasher;
void ResetShellState();
void HashShellState(StateHasher& h);
