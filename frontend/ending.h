// Ending and staff roll: the script of stage 8, run in the play branch while
// GameMode is 11.
#pragma once

// One frame of the ending: backdrop, title strip, credit strips, skip, sparkles,
// and the return to the title at 3000 (or 4000 after a skip).
void EndingFrame();
