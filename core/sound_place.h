// Where on screen each raised sound comes from, so the mixer can pan it.
// Kept apart from the request flags and out of the state hash: it places
// sound and never changes play.
#pragma once

struct StateGroup;

// Raises the entry, as setting its SoundRequest flag does, heard from screen x.
void RaiseSoundAt(int entry, float x);
// Pan (-100 left .. 100 right) of the entry raised this frame: the mean x of
// its raises, never harder than +-60 so the far ear still hears it; 0 when it
// was raised without an x.
int SoundPan(int entry);
void ClearSoundPlaces();
extern const StateGroup SoundPlaceState;
