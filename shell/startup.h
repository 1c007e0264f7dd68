// Entry point, engine set-up and shut-down.
#pragma once

// Start-up steps up to (not including) System_Start; false when the engine
// could not start. GameShutDown releases the engine either way.
bool GameStartUp();
void GameShutDown();
int GameMain();
