// Frame deadlines and the measured frame rate, on a made-up clock.
#include <gtest/gtest.h>

#include "engine/pacer.h"

namespace {

// A clock whose tick count per frame is never whole at these rates.
constexpr int64_t kTicks = 1000000;
constexpr int64_t kStart = 5000;

// Runs `frames` frames at `fps`, each finishing exactly on its deadline.
int64_t RunOnTime(FramePacer& pacer, int fps, int frames) {
    for (int i = 0; i < frames; ++i) pacer.Advance(fps, pacer.Deadline());
    return pacer.Deadline();
}

TEST(FramePacer, FirstFrameIsDueAtOnce) {
    FramePacer pacer(kTicks);
    pacer.Start(kStart);
    EXPECT_EQ(pacer.Deadline(), kStart);
}

TEST(FramePacer, DeadlinesFollowTheExactRate) {
    FramePacer pacer(kTicks);
    pacer.Start(kStart);
    const int64_t expected[] = {16666, 33333, 50000, 66666, 83333, 100000};
    for (int64_t offset : expected) EXPECT_EQ(pacer.Advance(60, pacer.Deadline()), kStart + offset);
}

TEST(FramePacer, NoDriftOverManySeconds) {
    const int rates[] = {60, 59, 45, 30, 7};
    for (int fps : rates) {
        FramePacer pacer(kTicks);
        pacer.Start(kStart);
        EXPECT_EQ(RunOnTime(pacer, fps, fps * 100), kStart + 100 * kTicks) << fps;
    }
}

TEST(FramePacer, RateChangesStartFromThePreviousDeadline) {
    FramePacer pacer(kTicks);
    pacer.Start(kStart);
    EXPECT_EQ(RunOnTime(pacer, 60, 30), kStart + kTicks / 2);
    // A frame at the new rate lands one new period after the last deadline.
    EXPECT_EQ(pacer.Advance(30, pacer.Deadline()), kStart + kTicks / 2 + kTicks / 30);
    EXPECT_EQ(RunOnTime(pacer, 30, 14), kStart + kTicks);
    EXPECT_EQ(RunOnTime(pacer, 45, 45), kStart + 2 * kTicks);
    // A slow-down dip frame by frame (60, 59, ..., 30, ..., 60) keeps each
    // deadline exactly one period of its own rate after the one before.
    int64_t deadline = pacer.Deadline();
    for (int step = 0; step <= 60; ++step) {
        const int fps = 60 - (step <= 30 ? step : 60 - step);
        const int64_t next = pacer.Advance(fps, deadline);
        EXPECT_EQ(next, deadline + kTicks / fps) << fps;
        deadline = next;
    }
}

TEST(FramePacer, LateFramesCatchUpWithinTwoPeriods) {
    FramePacer pacer(kTicks);
    pacer.Start(kStart);
    // Finished 1.5 periods late: the schedule stands and the next frame runs
    // at once.
    const int64_t late = kStart + 16666 + 25000;
    EXPECT_EQ(pacer.Advance(60, late), kStart + 16666);
    EXPECT_EQ(pacer.Advance(60, late), kStart + 33333);
}

TEST(FramePacer, FarBehindRestartsFromNow) {
    FramePacer pacer(kTicks);
    pacer.Start(kStart);
    const int64_t stalled = kStart + kTicks;  // a one-second stall
    EXPECT_EQ(pacer.Advance(60, stalled), stalled);
    EXPECT_EQ(pacer.Advance(60, stalled), stalled + 16666);
}

TEST(FramePacer, NoRateMeansNoWait) {
    FramePacer pacer(kTicks);
    pacer.Start(kStart);
    EXPECT_EQ(pacer.Advance(0, kStart + 123), kStart + 123);
    EXPECT_EQ(pacer.Advance(60, kStart + 123), kStart + 123 + 16666);
}

TEST(FpsMeter, CountsFramesPerSecond) {
    const int rates[] = {60, 45, 30, 59};
    for (int fps : rates) {
        FpsMeter meter(kTicks);
        int updates = 0;
        for (int frame = 0; frame <= 3 * fps; ++frame)
            updates += meter.Frame(kStart + static_cast<int64_t>(frame) * kTicks / fps) ? 1 : 0;
        EXPECT_EQ(meter.Value(), fps);
        EXPECT_EQ(updates, 3) << fps;
    }
}

TEST(FpsMeter, ZeroUntilTheFirstSecondEnds) {
    FpsMeter meter(kTicks);
    for (int frame = 0; frame < 30; ++frame) meter.Frame(kStart + frame * 16666);
    EXPECT_EQ(meter.Value(), 0);
}

}  // namespace
