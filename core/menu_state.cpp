#include "core/menu_state.h"

#include "core/statehash.h"

int PanelSlideA = 0;
int PanelSlideB = 0;
int MenuCursor = 0;
float CursorY = 0.0f;
int PauseFade = 0;
int PauseCursor = 0;

void ResetMenuState() {
    PanelSlideA = PanelSlideB = MenuCursor = 0;
    CursorY = 0.0f;
    PauseFade = PauseCursor = 0;
}

void HashMenuState(StateHasher& h) {
    const int ints[] = {PanelSlideA, PanelSlideB, MenuCursor, PauseFade, PauseCursor};
    h.Add(ints);
    h.Add(CursorY);
}
