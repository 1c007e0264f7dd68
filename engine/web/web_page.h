// The page around the game's canvas.
#pragma once

void WebPage_SetTitle(const char* title);
// A box over the game with a title and the message's lines.
void WebPage_ShowMessage(const char* title, const char* message);
