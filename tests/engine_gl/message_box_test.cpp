// The error box a player sees when the game cannot start, on the test's X
// display (Xvfb: no zenity, and no core fonts for SDL's own X11 box). Each box
// is found by its title among the display's windows, photographed from the
// screen (build/message-box-*.png) and closed the way a player would.
#include <gtest/gtest.h>
#include <signal.h>
#include <stb/stb_image_write.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core.h"

// Last: Xlib's macros (None, Status, Success ...) would clash with the rest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kBinary = KL_BINARY_DIR;

std::string WindowName(Display* display, Window window) {
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(display, window, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

// A mapped window with this title anywhere under the root; 0 when none.
Window FindWindow(Display* display, Window under, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            WindowName(display, children[i]) == title)
            found = children[i];
        if (!found) found = FindWindow(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

Window WaitForWindow(Display* display, const std::string& title, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (Window w = FindWindow(display, DefaultRootWindow(display), title)) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int dark = 0, light = 0;  // pixels of text and of background
};

// What the screen shows inside the window.
Shot Photograph(Display* display, Window window) {
    Shot shot;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return shot;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgb.resize(size_t(shot.width) * shot.height * 3);
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++shift;
        return mask ? static_cast<uint8_t>(((pixel >> shift) & mask) * 255 / mask) : uint8_t(0);
    };
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint8_t* out = &shot.rgb[(size_t(y) * shot.width + x) * 3];
            out[0] = channel(p, image->red_mask);
            out[1] = channel(p, image->green_mask);
            out[2] = channel(p, image->blue_mask);
            const int luma = (out[0] * 3 + out[1] * 6 + out[2]) / 10;
            shot.dark += luma < 96;
            shot.light += luma > 192;
        }
    }
    XDestroyImage(image);
    return shot;
}

// Photographs until the box shows text on a light face (it may take a moment
// to be drawn), and keeps the picture in the build folder.
Shot PhotographText(Display* display, Window window, const std::string& png) {
    Shot shot;
    // A loaded machine may take many seconds to map and draw a new window.
    const auto end = Clock::now() + std::chrono::seconds(30);
    do {
        shot = Photograph(display, window);
        if (shot.dark > 300 && shot.light > shot.width * shot.height / 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < end);
    if (shot.width > 0) stbi_write_png(png.c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3);
    return shot;
}

void SendClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void SendKey(Display* display, Window window, KeySym sym) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display, sym);
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

// The child's exit status, or -1 when it has not ended within the time (it is killed).
int WaitForExit(pid_t pid, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (Clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Windows of other programs on the display come and go while the tree is
// walked: an error about one that is gone is no failure (Xlib's own handler
// would end the test, leaving its box behind).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A forked box ends with the test, whatever way the test ends.
void DieWithParent() { prctl(PR_SET_PDEATHSIG, SIGKILL); }

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) GTEST_SKIP() << "no X display (run under xvfb-run)";
        display_ = XOpenDisplay(nullptr);
        if (!display_) GTEST_SKIP() << "the X display does not answer";
        XSetErrorHandler(IgnoreXError);
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
    }
    Display* display_ = nullptr;
};

// The game started from the menu in a folder with no pack: the player sees why.
TEST_F(MessageBox, GameShowsItsStartUpFailureOnTheDesktop) {
    const fs::path dir = fs::path(kBinary) / "message-box-game";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string game = kBinary + "/kestrelune";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DieWithParent();
        if (chdir(dir.c_str()) != 0) _exit(90);
        unsetenv("CI");  // the game shows no box on a build machine
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        _exit(91);
    }
    const Window box = WaitForWindow(display_, "Kestrelune cannot start", 30);
    if (!box) {
        const int rc = WaitForExit(pid, 0);
        FAIL() << "no box appeared (the game " << (rc < 0 ? "was still running" : "ended with " + std::to_string(rc))
               << ")";
    }
    const Shot shot = PhotographText(display_, box, kBinary + "/message-box-game.png");
    EXPECT_GT(shot.dark, 300) << "no text in the box (" << shot.width << "x" << shot.height << ")";
    EXPECT_GT(shot.light, shot.width * shot.height / 2);
    SendClose(display_, box);
    EXPECT_EQ(WaitForExit(pid, 20), 1) << "the game must end with status 1 once the box is closed";
    std::ifstream log(dir / "kestrelune.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("was not found"), std::string::npos) << text.str();
    fs::remove_all(dir);
}

// The engine's own box: its text, wrapped to the box, and Enter closes it.
TEST_F(MessageBox, DrawnBoxShowsTheMessageAndEnterClosesIt) {
    // Its own title, so that no other box on the display is taken for it.
    const std::string title = "Kestrelune drawn box " + std::to_string(getpid());
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DieWithParent();
        unsetenv("SDL_VIDEODRIVER");
        const bool shown = ShowDrawnErrorBox(
            title.c_str(),
            "The resource pack orvalde.dat in /a/folder/\xE6\x8C\x89/that/is/rather/deep/and/goes/on/and/on/"
            "until/it/must/wrap/somewhere was not found.\nStart the game from the folder that holds orvalde.dat.");
        _exit(shown ? 0 : 3);
    }
    const Window box = WaitForWindow(display_, title, 20);
    if (!box) {
        const int rc = WaitForExit(pid, 0);
        FAIL() << "no box appeared (" << (rc < 0 ? "still waiting" : "ended with " + std::to_string(rc)) << ")";
    }
    const Shot shot = PhotographText(display_, box, kBinary + "/message-box-drawn.png");
    EXPECT_GT(shot.dark, 300);
    EXPECT_LE(shot.width, 700) << "a long line must wrap";
    EXPECT_GT(shot.height, 100);
    SendKey(display_, box, XK_Return);
    EXPECT_EQ(WaitForExit(pid, 20), 0) << "Enter must close the box";
}

// Nothing to show it on: the engine's box says so at once instead of waiting
// on a window nobody sees.
TEST(MessageBoxHidden, DrawnBoxRefusesADriverThatShowsNothing) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        DieWithParent();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        _exit(ShowDrawnErrorBox("hidden", "nobody sees this") ? 0 : 3);
    }
    EXPECT_EQ(WaitForExit(pid, 10), 3);
}

}  // namespace
