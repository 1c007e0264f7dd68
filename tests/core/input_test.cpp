// Menu input latches through the headless engine: once per press, wait for
// release, fixed keys beside bound ones, nothing while another window is in front.
#include <gtest/gtest.h>

#include "core/input.h"
#include "core/settings.h"
#include "core/state.h"
#include "engine/backend.h"
#include "support/headless_engine.h"

namespace {

// Tests set key and focus state in the headless engine, then run menu frames that refresh the
// latches and ask for a press. InputFlags carries each latch from frame to frame, so it is cleared
// around every test along with the keys and focus.
class Latches : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartHeadlessEngine());
        Engine_ReleaseAllKeys();
        Engine_SetFocus(true);
        // In KeyBindings order: slot 0 feeds latch 3 and slot 4 feeds latch 2, the two that the
        // tests rebind.
        const int keys[8] = {38, 40, 37, 39, 90, 67, 88, 16};
        for (int i = 0; i < 8; ++i) KeyBindings[i] = keys[i];
        for (float& f : InputFlags) f = 0.0f;
    }
    void TearDown() override {
        Engine_ReleaseAllKeys();
        Engine_SetFocus(true);
        EngineInterface->Release();
        EngineInterface = nullptr;
        ResetSettingsState();
        for (float& f : InputFlags) f = 0.0f;
    }
    // One frame of a menu reading the latch.
    bool Frame(int latch) {
        RefreshInputLatches();
        return MenuPress(latch);
    }
};

TEST_F(Latches, HeldKeyActsOnceUntilReleased) {
    Engine_SetKey(13, true);
    EXPECT_TRUE(Frame(2));
    EXPECT_FALSE(Frame(2));
    EXPECT_FALSE(Frame(2));
    Engine_SetKey(13, false);
    // This frame with the key up is what frees the latch for the next press.
    EXPECT_FALSE(Frame(2));
    Engine_SetKey(13, true);
    EXPECT_TRUE(Frame(2));
}

TEST_F(Latches, EitherKeyOfALatchCountsAndBothMustBeReleased) {
    struct Case {
        int latch, bound, fixed;
    } cases[] = {{1, 88, 27}, {2, 90, 13}, {3, 38, 38}, {4, 40, 40}, {5, 37, 37}, {6, 39, 39}};
    for (const Case& c : cases) {
        EXPECT_EQ(LatchBoundKey(c.latch), c.bound);
        EXPECT_EQ(LatchFixedKey(c.latch), c.fixed);
    }
    // Latch 3 has 38 as both bound and fixed key; rebinding gives it two separate keys.
    KeyBindings[0] = 'W';
    Engine_SetKey('W', true);
    EXPECT_TRUE(Frame(3));
    Engine_SetKey(38, true);
    Engine_SetKey('W', false);
    EXPECT_FALSE(Frame(3));  // the other key is still down: same press
    Engine_SetKey(38, false);
    EXPECT_FALSE(Frame(3));
    Engine_SetKey(38, true);
    EXPECT_TRUE(Frame(3));
}

TEST_F(Latches, BindingZeroIsNeverHeldButFixedKeyWorks) {
    KeyBindings[4] = 0;
    // Even with key code 0 reported down, a binding of 0 must not match it.
    Engine_SetKey(0, true);
    EXPECT_FALSE(Frame(2));
    Engine_SetKey(13, true);
    EXPECT_TRUE(Frame(2));
}

TEST_F(Latches, HeldLatchesWaitForRelease) {
    Engine_SetKey(13, true);
    HoldLatches(1, 4);
    EXPECT_FALSE(Frame(2));
    // Key 13 is still down, so latch 2 stays held; the refresh freed the others, whose keys are
    // up.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(InputFlags[i], i == 2 ? 1.0f : 0.0f) << i;
}

TEST_F(Latches, NoPressWhileAnotherWindowIsInFront) {
    Engine_SetFocus(false);
    Engine_SetKey(13, true);
    EXPECT_FALSE(GameWindowInFront());
    EXPECT_FALSE(Frame(2));
    // The ignored key must not set the latch, or the press below, with the key still down, would
    // be lost.
    EXPECT_EQ(InputFlags[2], 0.0f);
    Engine_SetFocus(true);
    EXPECT_TRUE(Frame(2));
}

}  // namespace
