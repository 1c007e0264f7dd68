// The aim rule shared by bullets, lasers, items and the behaviours.
#include "playfield/heading.h"

#include <cmath>

#include "playfield/player.h"

// Returns degrees clockwise from up, unnormalised. From (0,0) to (10,10) the slope is 1, so atan
// gives about 45 and the result is 135, down and to the right.
float AimAngle(float fromX, float fromY, float toX, float toY, float offset) {
    const float dx = fromX - toX;
    const float dy = fromY - toY;
    float result;
    if (static_cast<int>(fromX) == static_cast<int>(toX)) {
        // Columns are compared as whole pixels, which also keeps dx from being zero in the
        // division below. Coinciding points give 180.
        result = fromY > toY ? 0 : 180;
    } else {
        const float base = static_cast<int>(fromY) == static_cast<int>(toY)
                               ? 90.0f
                               : static_cast<float>(std::atan(dy / dx) * 57.3 + 90);
        // atan covers only half a turn, so a target to the left needs the opposite heading.
        result = fromX > toX ? base + 180 : base;
    }
    return result + offset;
}

float AimFrom(float x, float y) { return AimAngle(x, y, PlayerX, PlayerY, 0); }
