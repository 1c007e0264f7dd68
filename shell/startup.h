// Entry point, engine set-up and shut-down.
#pragma once

// Start-up steps up to (not including) System_Start; false when the engine
// could not start or the working directory is gone (then GameMain returns 1).
// GameShutDown releases the engine either way.
bool GameStartUp();
void GameShutDown();
// The game itself: also fails (1) without a usable orvalde.dat, and tells the
// player why.
int GameMain();
