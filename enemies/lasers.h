// Enemy lasers: bullets of moveType 1 and 2 anchored to their owner enemy,
// growing after a delay, with their flickering strip and beam hit test.
#pragma once

// The movement programme of a laser slot (moveType 1 or 2): anchor, heading,
// growth and picture.
void LaserProgram(int slot);
// The beam test; m and o are the distances to the anchor divided by the scales.
bool LaserHitTest(float m, float o, int slot);
