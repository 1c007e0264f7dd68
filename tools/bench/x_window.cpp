// See tools/bench/x_window.h.
#include "tools/bench/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Requests about a window that has just gone away fail; the default handler
// would end the process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// display_ is still null when Read was never called or could not open the display, and
// XCloseDisplay must not be given null.
XWindowReader::~XWindowReader() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

// Connection and window id are kept between calls, so the tree is walked again only while window_
// is still 0; a display that failed to open is likewise retried next time.
bool XWindowReader::Read(Picture& p) {
    if (!display_) display_ = XOpenDisplay(nullptr);
    auto* display = static_cast<Display*>(display_);
    if (!display) return false;
    // The handler is process-wide and must be in place before Find, since a window listed by
    // XQueryTree can close before it is asked its name.
    XSetErrorHandler(IgnoreXError);
    if (!window_) window_ = Find(DefaultRootWindow(display));
    XWindowAttributes a;
    // XGetImage on a window that is not viewable is an X error, so the map state is tested first.
    if (!window_ || !XGetWindowAttributes(display, window_, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    p.width = a.width;
    p.height = a.height;
    p.pixels.resize(static_cast<size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            p.pixels[static_cast<size_t>(y) * a.width + x] = static_cast<uint32_t>(XGetPixel(image, x, y));
    XDestroyImage(image);
    return true;
}

unsigned long XWindowReader::Find(unsigned long parent) {
    auto* display = static_cast<Display*>(display_);
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    // Depth first: a child's own title is compared, exactly, before its descendants are searched,
    // and the first match ends the loops at every level.
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (title_ == name) found = children[i];
            XFree(name);
        }
        if (!found) found = Find(children[i]);
    }
    if (children) XFree(children);
    return found;
}
