// The error box a start-up failure shows the player. SDL's own box comes
// first: its X11 box (which needs the X server's core fonts) or zenity. Where
// neither is there, on a plain X11 or Wayland desktop, the engine draws its own
// box in an ordinary SDL window with a built-in font.
#include <SDL2/SDL.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core.h"

namespace {

// Shows an error message in SDL's message box or, failing that, in a window painted from a pixel
// buffer in memory. For the drawn box the message is reduced to characters the font has, wrapped
// into lines and measured, which sets the window size and the place of the OK button. The canvas
// is painted once and copied to the window again when that is exposed or resized. The call blocks
// in an event loop until the box is dismissed; if neither box can be shown, both reasons go to
// stderr.
struct BoxGlyph {
    int offset, width, advance;
};
#include "engine/box_font.inc"

constexpr int PADDING = 20;
constexpr int LINE_GAP = 3;
constexpr int MAX_TEXT_WIDTH = 600;
constexpr int BUTTON_W = 88, BUTTON_H = 28;
constexpr uint32_t BACKGROUND = 0xFFEFEFEF, TEXT = 0xFF1A1A1A, BUTTON_FACE = 0xFFDCDCDC, BUTTON_EDGE = 0xFF5A5A5A;

// One byte per character the font has; any other character (UTF-8 sequences
// included, one per sequence) shows as '?'.
std::string Printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Newlines stay in the text because WrapLines splits at them.
        if (c == '\n' || (c >= BOX_FONT_FIRST && c <= BOX_FONT_LAST)) {
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += ' ';
        } else if (c >= 0xC0) {
            // A UTF-8 lead byte stands for its whole sequence: the continuation bytes (10xxxxxx)
            // after it are skipped, so E2 82 AC gives one '?', not three.
            out += '?';
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        } else if (c >= 0x80 || c < 32) {
            // A continuation byte without a lead byte, or a control character, gets a '?' of its
            // own.
            out += '?';
        }
    }
    return out;
}

// The index is not range-checked: text must have gone through Printable and had its newlines taken
// out by WrapLines before it is measured or drawn.
const BoxGlyph& Glyph(char c) { return BOX_FONT_GLYPHS[static_cast<unsigned char>(c) - BOX_FONT_FIRST]; }

int TextWidth(const std::string& line) {
    int width = 0;
    for (char c : line) width += Glyph(c).advance;
    return width;
}

// The message's lines, each wrapped at spaces (or anywhere, for a word wider
// than the box) to fit MAX_TEXT_WIDTH.
std::vector<std::string> WrapLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <= rather than <, text that is empty or ends in a newline still yields a last, empty
    // line: "a\n" gives "a" and "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string rest = text.substr(start, end - start);
        // The body runs at least once, so a blank line in the message keeps its place in the box.
        do {
            size_t fit = 0;
            int width = 0;
            while (fit < rest.size() && width + Glyph(rest[fit]).advance <= MAX_TEXT_WIDTH)
                width += Glyph(rest[fit++]).advance;
            if (fit < rest.size()) {
                // The search includes the first character that did not fit: if "aaa bbb" fits up
                // to 3, the space at 3 is found and "aaa" stays whole. A space at 0 is no use as a
                // break, since it would give an empty line.
                const size_t space = rest.rfind(' ', fit);
                if (space != std::string::npos && space > 0) fit = space;
                // At least one character is taken each time round; otherwise a glyph wider than
                // the limit would keep the loop going forever.
                if (fit == 0) fit = 1;
            }
            lines.push_back(rest.substr(0, fit));
            rest.erase(0, fit);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        } while (!rest.empty());
        start = end + 1;
    }
    return lines;
}

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, BACKGROUND) {}

    void Fill(int x, int y, int w, int h, uint32_t colour) {
        for (int row = std::max(0, y); row < std::min(height_, y + h); ++row)
            for (int col = std::max(0, x); col < std::min(width_, x + w); ++col)
                pixels_[size_t(row) * width_ + col] = colour;
    }

    // Text in TEXT over whatever is below, the glyphs' coverage as alpha.
    void Text(const std::string& line, int x, int y) {
        for (char c : line) {
            const BoxGlyph& g = Glyph(c);
            for (int row = 0; row < BOX_FONT_HEIGHT; ++row) {
                for (int col = 0; col < g.width; ++col) {
                    // The glyph's cell begins one pixel left of the pen, so text drawn at x = 0
                    // loses its first column to the clipping below.
                    const int px = x - 1 + col, py = y + row;
                    if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
                    const unsigned a = BOX_FONT_PIXELS[g.offset + row * g.width + col];
                    if (a == 0) continue;
                    uint32_t& p = pixels_[size_t(py) * width_ + px];
                    uint32_t out = 0xFF000000;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const unsigned under = (p >> shift) & 0xFF, over = (TEXT >> shift) & 0xFF;
                        // Adding 127 rounds to the nearest value. With coverage 128, text 26 over
                        // background 239 gives (3328 + 30353 + 127) / 255 = 132. The result stays
                        // within 255, so no channel spills into the next.
                        out |= ((over * a + under * (255 - a) + 127) / 255) << shift;
                    }
                    p = out;
                }
            }
            x += g.advance;
        }
    }

    uint32_t* Pixels() { return pixels_.data(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;  // ARGB8888
};

struct Layout {
    std::vector<std::string> lines;
    int width = 0, height = 0;
    // In canvas pixels; Paint draws the button here and the event loop tests clicks against it.
    SDL_Rect button{};
};

Layout LayOut(const char* message) {
    Layout layout;
    layout.lines = WrapLines(Printable(message ? message : ""));
    int textWidth = 0;
    for (const std::string& line : layout.lines) textWidth = std::max(textWidth, TextWidth(line));
    const int lineStep = BOX_FONT_HEIGHT + LINE_GAP;
    const int textHeight = static_cast<int>(layout.lines.size()) * lineStep;
    layout.width = std::max(textWidth, 240) + 2 * PADDING;
    // Padding goes above the text, between text and button, and below the button, so one line of
    // text needs 88 pixels plus one line step.
    layout.height = PADDING + textHeight + PADDING + BUTTON_H + PADDING;
    layout.button = SDL_Rect{(layout.width - BUTTON_W) / 2, layout.height - PADDING - BUTTON_H, BUTTON_W, BUTTON_H};
    return layout;
}

void Paint(Canvas& canvas, const Layout& layout) {
    // Has to equal the step in LayOut, or the lines would run into the button or leave a gap above
    // it.
    const int lineStep = BOX_FONT_HEIGHT + LINE_GAP;
    for (size_t i = 0; i < layout.lines.size(); ++i)
        canvas.Text(layout.lines[i], PADDING, PADDING + static_cast<int>(i) * lineStep);
    const SDL_Rect& b = layout.button;
    canvas.Fill(b.x, b.y, b.w, b.h, BUTTON_EDGE);
    canvas.Fill(b.x + 1, b.y + 1, b.w - 2, b.h - 2, BUTTON_FACE);
    canvas.Text("OK", b.x + (b.w - TextWidth("OK")) / 2, b.y + (b.h - BOX_FONT_HEIGHT) / 2);
}

bool Present(SDL_Window* window, Canvas& canvas) {
    // Fetched on each call because SDL invalidates a window's surface when the window is resized.
    // It belongs to the window and is not freed here.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return false;
    // This surface borrows the canvas's pixels without copying them, so freeing it below leaves
    // the canvas intact for the next repaint.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(canvas.Pixels(), canvas.Width(), canvas.Height(), 32,
                                                             canvas.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return false;
    const bool ok = SDL_BlitSurface(source, nullptr, target, nullptr) == 0 && SDL_UpdateWindowSurface(window) == 0;
    SDL_FreeSurface(source);
    return ok;
}

}  // namespace

bool IsHiddenVideoDriver(const char* driver) {
    return driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0 ||
                      strcasecmp(driver, "evdev") == 0);
}

bool ShowDrawnErrorBox(const char* title, const char* message) {
    // Remembered so that video is shut down at the end only if it was not running before.
    const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // A box on a driver that shows nothing would wait for a click that never comes.
    if (!SDL_GetCurrentVideoDriver() || IsHiddenVideoDriver(SDL_GetCurrentVideoDriver())) {
        SDL_SetError("no display: SDL's \"%s\" video driver shows nothing", SDL_GetCurrentVideoDriver());
        if (!videoWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const Layout layout = LayOut(message);
    Canvas canvas(layout.width, layout.height);
    Paint(canvas, layout);
    SDL_Window* window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          layout.width, layout.height, SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
    // If the first copy to the window fails, the event loop is skipped and the caller gets false
    // instead of a wait on an empty window.
    bool shown = window && Present(window, canvas);
    if (shown) {
        SDL_RaiseWindow(window);
        const Uint32 id = SDL_GetWindowID(window);
        bool done = false;
        while (!done) {
            SDL_Event event;
            // An error while waiting closes the box instead of looping on it; the result is still
            // true, as the box was shown.
            if (!SDL_WaitEvent(&event)) break;
            switch (event.type) {
                case SDL_QUIT: done = true; break;
                case SDL_WINDOWEVENT:
                    if (event.window.windowID != id) break;
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        Present(window, canvas);
                    break;
                case SDL_KEYDOWN: {
                    const SDL_Keycode key = event.key.keysym.sym;
                    done = key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
                    break;
                }
                case SDL_MOUSEBUTTONUP: {
                    // The canvas is copied to the window's top left corner unscaled, so mouse
                    // positions compare directly with the layout. Only where the button is
                    // released counts.
                    const SDL_Point at{event.button.x, event.button.y};
                    done = event.button.button == SDL_BUTTON_LEFT && SDL_PointInRect(&at, &layout.button);
                    break;
                }
                default: break;
            }
        }
    }
    if (window) SDL_DestroyWindow(window);
    KeepSystemLibrariesForLeakReport();
    if (!videoWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

void ShowErrorBox(const char* title, const char* message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message, nullptr) == 0) return;
    // Copied into a string because the second attempt can overwrite SDL's error text, and the last
    // line reports both.
    const std::string sdlReason = SDL_GetError();
    if (ShowDrawnErrorBox(title, message)) return;
    std::fprintf(stderr, "The message box could not be shown: %s; %s\n", sdlReason.c_str(), SDL_GetError());
}
