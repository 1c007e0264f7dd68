/*
 * Holds the one definition of the engine pointer, null until assigned.
 */
#include "gfx/engine_handle.h"

HGE* EngineInterface = nullptr;
