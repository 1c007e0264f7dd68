// Stage-clear sequence. Not built yet: the results panel, the tally and the
// move to the next stage come later; until then a cleared stage just stays.
#include "frontend/stageclear.h"

float GoldShown = 0.0f;
float ComboShown = 0.0f;

void StageClearFrame() {}
