// The records screen (GameMode 7): the table of one difficulty at a time,
// whose rows' replays can be watched; and the name entry (GameMode 8) after a
// game that entered the table.
#pragma once

void RecordsScreenFrame();
void NameEntryFrame();
// The title's RECORDS entry.
void OpenRecordsScreen();
// A game waits for its name: the shell opens the entry at the title.
void OpenNameEntry();
// How far the title's logo art is lifted out of the way of these screens.
float RecordsLogoLift();
