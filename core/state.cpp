// Top-level globals of the program: the engine object, mode, clock and run values.
#include "core/state.h"

#include "core/statehash.h"

int GameMode = MODE_TITLE;
int PauseState = 0;
int StageNumber = 0;
int FrameCounter = 0;
int Lives = 0;
uint8_t QuitFlag = 0;
uint8_t StageClearFlag = 0;
int Difficulty = 0;
int EasyFlag = 0;
int ShipType = 0;
int BossSlot = 0;
int HitPending = 0;
uint8_t FreezeFlag = 0;
float ClearBonusCount = 0.0f;
int64_t Score = 0;
int64_t HiScore = 0;

StageWorkBlock StageWork = {};
float (&BossWork)[4] = StageWork.BossWork;
float& SecretKills = StageWork.SecretKills;

void ResetShellState() {
    GameMode = MODE_TITLE;
    PauseState = 0;
    StageNumber = 0;
    FrameCounter = 0;
    Lives = 0;
    QuitFlag = 0;
    StageClearFlag = 0;
    Difficulty = 0;
    EasyFlag = 0;
    ShipType = 0;
    BossSlot = 0;
    HitPending = 0;
    FreezeFlag = 0;
    ClearBonusCount = 0.0f;
    Score = 0;
    HiScore = 0;
    StageWork = StageWorkBlock{};
}

void HashShellState(StateHasher& h) {
    const int ints[] = {GameMode,   PauseState, StageNumber, FrameCounter, Lives,
                        Difficulty, EasyFlag,   ShipType,    BossSlot,     HitPending};
    h.Add(ints);
    const uint8_t bytes[] = {QuitFlag, StageClearFlag, FreezeFlag};
    h.Add(bytes);
    h.Add(ClearBonusCount);
    h.Add(Score);
    h.Add(HiScore);
    h.Add(StageWork);
}
