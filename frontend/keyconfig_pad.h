// The pad's column of the key configuration: under each binding's key, the
// pad button bound to it.
#pragma once

// Whether the column shows: while a pad is connected, or while the settings
// file keeps pad bindings of its own. A keyboard player's panel stays as it was.
bool PadColumnShown();
// Draws the column with the key panel (PanelSlideB), a name per binding in
// pale blue, bright while its row waits for a press.
void DrawPadColumn();
