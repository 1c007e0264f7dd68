// The flat backdrop's scroll schedule that stages 2 and 3 share: a fast
// start, a slow crawl, the boss section running backwards and, from 7700 on,
// a loop between 222 and 626 that keeps running through the stage clear.
#pragma once

#include "core/stage_state.h"
#include "stages/timeline.h"

// The stage's rows keep their columns.
// clang-format off

inline void ScrollBackAndLoop() {
    BackdropScroll -= 4;
    if (BackdropScroll < 222) BackdropScroll += 404;
}

// Rows that overlap both apply, in this order.
inline constexpr Row SCROLL_SCHEDULE[] = {
    Call(Below(110), AddScroll, 5),
    Call(During(110, 129), AddScroll, 3),
    Call(During(130, 139), AddScroll, 1.2f),
    Call(During(140, 2399), AddScroll, 0.6f),
    Call(During(2200, 2399), AddScroll, 1.5f),
    Call(During(2400, 6399), AddScroll, 0.7f),
    Call(During(6500, 7699), AddScroll, -4),
    Call(From(7700), ScrollBackAndLoop),
};
