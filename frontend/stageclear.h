// Stage-clear sequence: results panel, tally, secret rewards, next stage.
#pragma once

extern float GoldShown;   // counting-down copy of GoldCount
extern float ComboShown;  // counting-down copy of MaxCombo

// Runs at the end of every play frame while StageClearFlag is 1.
void StageClearFrame();
struct StateHasher;
void ResetStageClearState();
void HashStageClearState(StateHasher& h);
