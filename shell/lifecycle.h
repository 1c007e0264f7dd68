// Setting up and tearing down games and stages.
#pragma once

#include <cstdint>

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
extern float (&BossWork)[4];   // scratch values of the current boss
extern float& SecretKills;     // special enemies destroyed this stage

void NewGame();
void StageStart();
void StageEnd();
// The pause variant also leaves the pause and frees the pause pictures.
void ReturnToTitle(bool fromPause);
// The pause menu's restart from StartStage.
void RestartFromPause();
void ResetLifecycleState();
