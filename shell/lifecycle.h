// Setting up and tearing down games and stages.
#pragma once

void NewGame();
void StageStart();
void StageEnd();
// The pause variant also leaves the pause and frees the pause pictures.
void ReturnToTitle(bool fromPause);
// The pause menu's restart from StartStage.
void RestartFromPause();
