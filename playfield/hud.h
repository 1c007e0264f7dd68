// Head-up display: frame rate, score, high score, lives, Bombs, Hyper gauge,
// boss bar, combo and chain numbers, difficulty label; and the score extends.
#pragma once

#include "gfx/sprite.h"

constexpr int HUD_ICON_COUNT = 9;
extern hgeSprite* LifeIconSprites[HUD_ICON_COUNT];
extern hgeSprite* FpsSprites[5];            // three letters and two digits
extern hgeSprite* ScoreDigitSprites[11];    // score, combo, digits by the ship
extern hgeSprite* HiScoreDigitSprites[11];  // high score, best combo, chain total; the tally

// Created once, at logo frame 200.
void CreateHudSprites();
// Called once per play frame and once per pause-menu frame.
void DrawHud();
// The hit-gauge bar and the screen frame, drawn by play and by the pause menu.
void DrawGaugeAndFrame();
// Extra lives at 30, 100 and 200 million; several in one call when the score
// jumps past more than one threshold.
void ExtendCheck();

// Source rectangle of digit d on the digit sheet.
constexpr float HUD_DIGIT_W = 14.0f, HUD_DIGIT_H = 24.0f;
inline float HudDigitSrcX(int d) { return 16.0f * d; }
constexpr float HUD_DIGIT_SRC_Y = 208.0f;
