// What the desktop shows in boxes and the window's title bar, the page shows
// in its own elements (tools/web/index.html): an error box over the game and
// the document's title.
#include "engine/web/web_page.h"

#include <emscripten.h>

#include "engine/core.h"

// clang-format off
EM_JS(void, kl_web_page_message, (const char* title, const char* message), {
    var heading = UTF8ToString(title), text = UTF8ToString(message);
    var box = document.getElementById('message');
    if (box) {
        box.querySelector('.title').textContent = heading;
        box.querySelector('.text').textContent = text;
        box.hidden = false;
    }
    console.error(heading + ': ' + text);
});

EM_JS(void, kl_web_page_title, (const char* title), {
    document.title = UTF8ToString(title);
});
// clang-format on

void WebPage_SetTitle(const char* title) { kl_web_page_title(title); }

void WebPage_ShowMessage(const char* title, const char* message) { kl_web_page_message(title, message); }

bool IsHiddenVideoDriver(const char*) { return false; }

bool ShowDrawnErrorBox(const char* title, const char* message) {
    kl_web_page_message(title, message);
    return true;
}

// The page goes on showing it: nothing waits for the player to close it.
void ShowErrorBox(const char* title, const char* message) { kl_web_page_message(title, message); }
