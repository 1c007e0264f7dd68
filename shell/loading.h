// The logo sequence's loading schedule: the catalogue's pictures and sounds,
// and at its last step every table's sprites.
#pragma once

// The step of the logo sequence for that frame (50, 100, 150, 180, 200).
void RunLoadingSchedule(int logoFrame);
