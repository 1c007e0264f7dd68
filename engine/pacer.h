// Frame pacing arithmetic on an integer clock: when the next frame is due and
// how many frames a second actually ran. Pure, so it is tested without time.
#pragma once

#include <cstdint>

class FramePacer {
public:
    explicit FramePacer(int64_t ticksPerSecond);

    // The first frame is due at `now`.
    void Start(int64_t now);
    // A frame has run and the next one runs at `fps` (0 or less: no limit).
    // The next deadline is the previous one plus 1/fps, computed from the
    // last rate change so rounding never accumulates; a schedule more than
    // two periods behind `now` restarts from `now` instead of racing to
    // catch up. Returns the new deadline.
    int64_t Advance(int fps, int64_t now);
    int64_t Deadline() const { return deadline_; }

private:
    int64_t ticksPerSecond_;
    int64_t base_ = 0;    // deadline at the last rate change or rebase
    int64_t frames_ = 0;  // frames scheduled since base_
    int64_t deadline_ = 0;
    int fps_ = 0;
};

// With vertical sync the display decides when a picture is shown; the game
// still steps on the pacer's schedule. A vertical blank steps it when the
// deadline has come (a millisecond early still counts, for the blank's
// jitter); a faster display shows the last picture again in between, so the
// game never runs faster than its rate.
bool StepDueAtVsync(int64_t deadline, int64_t now, int64_t ticksPerSecond);

// Frames per second over windows of about one second.
class FpsMeter {
public:
    explicit FpsMeter(int64_t ticksPerSecond) : ticksPerSecond_(ticksPerSecond) {}

    // A frame finished at `now`. Returns true when Value() was updated.
    bool Frame(int64_t now);
    int Value() const { return value_; }

private:
    int64_t ticksPerSecond_;
    int64_t windowStart_ = 0;
    int frames_ = -1;  // -1: no window opened yet
    int value_ = 0;
};
