// The DISPLAY page of the options: window or fullscreen, scale, vertical
// sync, the frame-rate counter, and the comfort settings.
#pragma once

// Screen of GameMode 5, reached from the options' DISPLAY row.
void DisplayPageFrame();

// The page, wherever PanelSlideB has it (it comes in from the left once the
// slide passes the key panel). selectedRow is drawn white (-1: all faint).
void DrawDisplayPage(int selectedRow);
// Where PanelSlideB stands while the page is shown.
constexpr int DISPLAY_PAGE_SLIDE = 1200;
