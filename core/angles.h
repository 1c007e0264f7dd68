// Unit steps for every tenth of a degree of heading (0 = up, 90 = right).
#pragma once

constexpr int ANGLE_TABLE_SIZE = 3601;

// x step and y step of heading k/10 degrees: the sine and the negated cosine.
extern float AngleSinTable[ANGLE_TABLE_SIZE];
extern float AngleCosTable[ANGLE_TABLE_SIZE];

// Fills both tables; run once during the logo sequence.
void BuildAngleTables();
