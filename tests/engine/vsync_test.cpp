// Vertical sync: whatever rate the display shows pictures at, the game steps
// 60 times a second, on a clock driven here instead of the wall clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/pacer.h"

namespace {

constexpr int64_t TICKS = 1000000000;  // a nanosecond clock, as SDL's usually is

struct Display {
    const char* what;
    int64_t blanksPerSecond;
    int64_t jitter;  // each blank comes this many ticks early or late, in turn
};

// Game steps while the display shows pictures for `seconds` of the clock.
int StepsOver(const Display& d, int seconds) {
    FramePacer pacer(TICKS);
    pacer.Start(0);
    int steps = 0;
    for (int64_t blank = 0;; ++blank) {
        int64_t now = blank * TICKS / d.blanksPerSecond;
        if (blank > 0) now += (blank % 2 ? -d.jitter : d.jitter);
        if (now >= seconds * TICKS) break;
        if (!StepDueAtVsync(pacer.Deadline(), now, TICKS)) continue;  // the last picture, shown again
        ++steps;
        pacer.Advance(60, now);
    }
    return steps;
}

class VsyncSteps : public ::testing::TestWithParam<Display> {};

TEST_P(VsyncSteps, SixHundredFramesTakeSixHundredStepsWhateverTheDisplayRate) {
    EXPECT_EQ(StepsOver(GetParam(), 10), 600);
}

INSTANTIATE_TEST_SUITE_P(Displays, VsyncSteps,
                         ::testing::Values(Display{"hz60", 60, 0}, Display{"hz60_jittery", 60, 500000},
                                           Display{"hz75", 75, 0}, Display{"hz120", 120, 0}, Display{"hz144", 144, 0},
                                           Display{"hz165", 165, 0}, Display{"hz240", 240, 0}),
                         [](const ::testing::TestParamInfo<Display>& info) { return std::string(info.param.what); });

// A slower display cannot be outrun: one step per picture, never two.
TEST(VsyncSteps, ASlowerDisplayStepsOncePerPicture) { EXPECT_EQ(StepsOver(Display{"hz50", 50, 0}, 10), 500); }

}  // namespace
