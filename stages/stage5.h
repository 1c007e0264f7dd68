// What stage 6 borrows from stage 5: the fliers that both stages send in, the
// wheels of blades, and the sideways drift of the backdrop.
#pragma once

#include "stages/timeline.h"

// The stage's rows keep their columns.
// clang-format off

// clang-format off
//                           sheet  source               position  scale       heading depth speed type  hp     alpha
constexpr Spawn DART  = Template(6,  0,   256, 32, 32,   0,   0,   1,    1,    180,    0.7f, 4,    49,   1,     255);
constexpr Spawn DIVER = Template(6,  629, 519, 32, 37,   0,   0,   1,    -1,   180,    0.7f, 0,    50,   3,     255);
constexpr Spawn HUB   = Template(0,  0,   0,   0,  0,    0,   0,   1,    1,    0,      0.7f, 0.3,  58,   60000, 255);
constexpr Spawn BLADE = Template(35, 84,  0,   32, 36,   0,   0,   1.2f, 1.2f, 0,      0.7f, 0,    57,   5550,  255);
// clang-format on

// x0 + rate * (f - f0): fliers that enter one after another along a line.
constexpr Num Slide(float x0, float rate, int f0) { return Lin(rate, x0 - rate * static_cast<float>(f0)); }

// A wheel: a Hub (its groundY set to 1), then ten Blades at headings 36 d whose
// variant is the Hub's slot; a double wheel adds ten type-80 Blades after them.
// From the west the Hub enters at x 140 heading 90, from the east at x 500
// heading 270; the argument is its y.
void WheelFromWest(float y, float);
void WheelFromEast(float y, float);
void DoubleWheelFromWest(float y, float);
void DoubleWheelFromEast(float y, float);

void AddOffsetX(float step, float);
// The type of the enemy in BossSlot (the slot's type field, in use or not).
int BossSlotType();
