// Bomb and Hyper: the emergency blast, the timed power mode and its gauge.
#pragma once

#include <cstdint>

#include "core/state_vars.h"

// clang-format off
#define BOMB_HYPER_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)               \
    VALUE(uint8_t, BombActive, 0)                                           \
    VALUE(int, HyperGauge, 0) /* 0..9999, each thousand one stocked Hyper */ \
    VALUE(int, HyperTimer, 0) /* frames left; 0 = no Hyper */                \
    VALUE(int, HyperStock, 0)                                               \
    VALUE(int, HyperLevel, 0) /* 0..5 */
// clang-format on
KL_DECLARE_STATE(BombHyperState, BOMB_HYPER_STATE)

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
