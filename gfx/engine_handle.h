// The one engine object every part of the game draws, plays and reads input
// through; set at start-up.
#pragma once

#include "engine/hge.h"

extern HGE* EngineInterface;
