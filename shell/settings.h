// The settings file and the twelve settings it holds.
#pragma once

extern int KeyBindings[8];  // 0 up, 1 down, 2 left, 3 right, 4 shot, 5 rapid fire, 6 Bomb, 7 Hyper
extern int BgmVolume;       // percent
extern int SeVolume;        // percent
extern int AutoBombSetting;
extern int StartStage;

void LoadSettings();
void SaveSettings();
