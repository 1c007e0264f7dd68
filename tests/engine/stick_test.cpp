// The left stick as directions: inside its dead zone (11000 of 32767 either
// way, about a third of the travel, edge included) it holds nothing; past it,
// the direction it leans.
#include <gtest/gtest.h>

#include <string>

#include "engine/gamepad.h"
#include "engine/platform.h"

namespace {

struct StickCase {
    const char* what;
    int x, y;
    bool up, down, left, right;
};

class StickDeadZone : public ::testing::TestWithParam<StickCase> {};

TEST_P(StickDeadZone, HoldsOnlyThePushesPastTheDeadZone) {
    const StickCase& c = GetParam();
    bool held[PAD_CONTROL_COUNT] = {};
    StickDirections(c.x, c.y, held);
    EXPECT_EQ(held[PAD_UP], c.up);
    EXPECT_EQ(held[PAD_DOWN], c.down);
    EXPECT_EQ(held[PAD_LEFT], c.left);
    EXPECT_EQ(held[PAD_RIGHT], c.right);
    // The buttons are no business of the stick.
    for (int control = PAD_A; control < PAD_CONTROL_COUNT; ++control) EXPECT_FALSE(held[control]) << control;
}

INSTANTIATE_TEST_SUITE_P(Stick, StickDeadZone,
                         ::testing::Values(StickCase{"centre", 0, 0, false, false, false, false},
                                           StickCase{"resting_drift", 3000, -2500, false, false, false, false},
                                           StickCase{"just_inside_right", 10999, 0, false, false, false, false},
                                           StickCase{"edge_right", 11000, 0, false, false, false, false},
                                           StickCase{"just_past_right", 11001, 0, false, false, false, true},
                                           StickCase{"edge_left", -11000, 0, false, false, false, false},
                                           StickCase{"just_past_left", -11001, 0, false, false, true, false},
                                           StickCase{"edge_up", 0, -11000, false, false, false, false},
                                           StickCase{"just_past_up", 0, -11001, true, false, false, false},
                                           StickCase{"edge_down", 0, 11000, false, false, false, false},
                                           StickCase{"just_past_down", 0, 11001, false, true, false, false},
                                           StickCase{"full_left", -32768, 0, false, false, true, false},
                                           StickCase{"full_up_right", 32767, -32768, true, false, false, true},
                                           StickCase{"full_down_left", -32768, 32767, false, true, true, false},
                                           // A diagonal inside the zone on both axes is still at rest,
                                           // though its length is past 11000.
                                           StickCase{"short_diagonal", 10000, 10000, false, false, false, false},
                                           // Leaning right with a little down: right only.
                                           StickCase{"mostly_right", 20000, 6000, false, false, false, true}),
                         [](const ::testing::TestParamInfo<StickCase>& info) { return std::string(info.param.what); });

}  // namespace
