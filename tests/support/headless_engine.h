// Brings up the headless engine as the game's EngineInterface, for fixtures
// that drive game units without the program's start-up.
#pragma once

#include <gtest/gtest.h>

#include "core/state.h"
#include "engine/backend.h"

inline void StartHeadlessEngine() {
    Engine_SelectBackend(Backend::Headless);
    EngineInterface = hgeCreate(HGE_VERSION);
    ASSERT_NE(EngineInterface, nullptr);
    ASSERT_TRUE(EngineInterface->System_Initiate());
}
