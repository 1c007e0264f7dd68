// Frame deadlines and the measured frame rate.
#include "engine/pacer.h"

FramePacer::FramePacer(int64_t ticksPerSecond) : ticksPerSecond_(ticksPerSecond > 0 ? ticksPerSecond : 1) {}

void FramePacer::Start(int64_t now) {
    base_ = deadline_ = now;
    frames_ = 0;
    fps_ = 0;
}

bool StepDueAtVsync(int64_t deadline, int64_t now, int64_t ticksPerSecond) {
    return now >= deadline - ticksPerSecond / 1000;
}

int64_t FramePacer::Advance(int fps, int64_t now) {
    if (fps <= 0) {
        Start(now);
        return deadline_;
    }
    if (fps != fps_ || frames_ >= fps_) {
        // Rebase on the deadline just met: a new rate starts from there, and
        // a whole second of frames lands exactly on base + ticksPerSecond.
        base_ = deadline_;
        frames_ = 0;
        fps_ = fps;
    }
    ++frames_;
    deadline_ = base_ + frames_ * ticksPerSecond_ / fps_;
    if (now - deadline_ > 2 * ticksPerSecond_ / fps_) {
        base_ = deadline_ = now;
        frames_ = 0;
    }
    return deadline_;
}

bool FpsMeter::Frame(int64_t now) {
    if (frames_ < 0) {
        windowStart_ = now;
        frames_ = 0;
        return false;
    }
    ++frames_;
    int64_t elapsed = now - windowStart_;
    if (elapsed < ticksPerSecond_) return false;
    value_ = static_cast<int>((frames_ * ticksPerSecond_ + elapsed / 2) / elapsed);
    windowStart_ = now;
    frames_ = 0;
    return true;
}
