// Top-level globals of the program: the engine object, mode, clock and run values.
#include "shell/state.h"

HGE* EngineInterface = nullptr;

int GameMode = 0;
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
