// Pause menu over the captured screen, and the continue at game over.
#pragma once

// Runs while GameMode is 10 and PauseState is above 0: clears, draws, ends the
// scene and handles the menu.
void PauseMenuFrame();
// The score left by a continue: its last digit, advanced by one continue
// (every other award is a multiple of 5, so Score mod 5 counts continues).
long long ContinueScore(long long score);
