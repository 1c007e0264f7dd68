// The records around a game: the name entry once a game that entered the
// table has been saved, and watching a row's replay from the records screen.
#pragma once

// The render callback's last step: a game waiting for its name (and with its
// replay saved by now) opens the name entry.
void RecordsAfterFrame();
// The Shell table's WatchReplay.
bool WatchRecordReplay(const char* path);
