// The logo sequence's loading schedule: the catalogue's pictures and sounds,
// and at its last step every table's sprites.
#pragma once

// The step of the logo sequence for that frame (50, 100, 150, 180, 200).
void RunLoadingSchedule(int logoFrame);

// The entity tables and their sprites made again as the logo sequence makes
// them: a game begins on them as start-up left them, whatever an earlier game
// left in free slots and sprites, so its replay can begin it again.
void RenewEntitySpritePools();
