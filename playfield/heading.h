// Headings (degrees, 0 = up, 90 = right) beside the tables they index: the
// table index of a heading, the normalisation applied at spawn and at each
// step, and the aim rule every table shares.
#pragma once

#include "core/angles.h"

// Index into the angle tables for a heading in degrees (heading x 10,
// truncated). A heading outside [0, 360] never reads outside the tables: it
// is wrapped, which leaves every in-range index unchanged.
inline int WrapAngleIndex(int k) {
    if (static_cast<unsigned>(k) > static_cast<unsigned>(ANGLE_TABLE_SIZE - 1)) {
        k %= ANGLE_TABLE_SIZE - 1;
        if (k < 0) k += ANGLE_TABLE_SIZE - 1;
    }
    return k;
}
inline int AngleIndex(float heading) { return WrapAngleIndex(static_cast<int>(heading * 10)); }

// Negative headings are mirrored into 360 - |h|, then whole turns are removed
// with the C remainder, so the fraction survives.
inline float NormaliseHeading(float h) {
    // Within a turn already (most headings, every step) the sum below gives
    // h back, with -0 made +0.
    if (h >= 0 && h < 360) return h + 0.0f;
    if (h < 0) h = 360 - (-h);
    const int whole = static_cast<int>(h);
    return h - static_cast<float>(whole) + static_cast<float>(whole % 360);
}

// Heading from one point to another plus offset; not normalised.
float AimAngle(float fromX, float fromY, float toX, float toY, float offset);
// Heading from a point to the ship.
float AimFrom(float x, float y);
