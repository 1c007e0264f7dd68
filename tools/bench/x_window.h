// A window on the X display read back as the X server holds it: the picture
// the display shows, after whatever the program's GL driver did to present it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixel values as the X server keeps them, row by row: for comparing, not for showing.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
};

class XWindowReader {
public:
    explicit XWindowReader(std::string title) : title_(std::move(title)) {}
    ~XWindowReader();
    XWindowReader(const XWindowReader&) = delete;
    XWindowReader& operator=(const XWindowReader&) = delete;
    // The window titled so, found on the first call; false while it is not shown.
    bool Read(Picture& picture);

private:
    unsigned long Find(unsigned long parent);

    std::string title_;
    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
};
