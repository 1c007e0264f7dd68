// The shared heading tables (sine and negated cosine per tenth of a degree).
#include "core/angles.h"

#include <cmath>

KL_DEFINE_STATE(AngleState, ANGLE_STATE)

void BuildAngleTables() {
    for (int k = 0; k < ANGLE_TABLE_SIZE; ++k) {
        // 57.3 degrees to the radian, measured from the right angle
        double a = (90.0 - k / 10.0) / 57.3;
        double t = std::tan(a);
        double s = 1.0 / std::sqrt(1.0 + t * t);
        double c = -s * t;
        if (k > 1800) {
            s = -s;
            c = -c;
        }
        AngleSinTable[k] = static_cast<float>(s);
        AngleCosTable[k] = static_cast<float>(c);
    }
    static const float exactSin[5] = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f};
    static const float exactCos[5] = {-1.0f, 0.0f, 1.0f, 0.0f, -1.0f};
    for (int q = 0; q < 5; ++q) {
        AngleSinTable[q * 900] = exactSin[q];
        AngleCosTable[q * 900] = exactCos[q];
    }
}
