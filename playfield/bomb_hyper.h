// Bomb and Hyper: the emergency blast, the timed power mode and its gauge.
#pragma once

#include <cstdint>

extern uint8_t BombActive;
extern int HyperGauge;  // 0..9999, each thousand one stocked Hyper
extern int HyperTimer;  // frames left; 0 = no Hyper
extern int HyperStock;
extern int HyperLevel;  // 0..5

void AddHyperGauge();

// Steps of the player routine.
void ManualBombKey();
void HyperStartKey();
void HyperRun();
// Branch of ResolveHit.
void AutomaticBomb();
// Length of a Hyper of the current ship type, and the refund of ending one now.
int HyperDuration();
int HyperRefund();
