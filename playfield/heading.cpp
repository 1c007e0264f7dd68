// The aim rule shared by bullets, lasers, items and the behaviours.
#include "playfield/heading.h"

#include <cmath>

#include "playfield/player.h"

float AimAngle(float fromX, float fromY, float toX, float toY, float offset) {
    const float dx = fromX - toX;
    const float dy = fromY - toY;
    float result;
    if ((int)fromX == (int)toX) {
        result = fromY > toY ? 0 : 180;
    } else {
        const float base = (int)fromY == (int)toY ? 90.0f : (float)(std::atan(dy / dx) * 57.3 + 90);
        result = fromX > toX ? base + 180 : base;
    }
    return result + offset;
}

float AimFrom(float x, float y) { return AimAngle(x, y, PlayerX, PlayerY, 0); }
