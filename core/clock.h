// The three tests every timeline makes on a clock (the stage's FrameCounter,
// an enemy's or a boss's age): an exact frame, a window, and a window with a
// period. Windows include both ends; periods use the C remainder, so on a
// negative clock only exact multiples fire.
#pragma once

// The frame clock == n.
constexpr bool At(int clock, int n) { return clock == n; }

// Every frame of from..to.
constexpr bool During(int clock, int from, int to) { return clock >= from && clock <= to; }

// Frames of from..to that are multiples of k: the first to fire is the first
// multiple of k at or above from.
constexpr bool Every(int clock, int from, int to, int k) { return During(clock, from, to) && clock % k == 0; }

// Every k-th frame of an open-ended clock.
constexpr bool Every(int clock, int k) { return clock % k == 0; }
