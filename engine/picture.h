// Picture decoding for textures: PNG through libpng and JPEG through
// libjpeg-turbo, Debian's fuzzed and patched builds, and binary PPM/PGM (the
// tools' and tests' raw pictures) by our own few lines; recognised by content.
// The size comes from our own reading of the header, so a crafted file is
// refused before any decoder runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class PictureFormat { Unknown, Png, Jpeg, Pnm };

// Pictures larger than this on either side are refused.
constexpr int kPictureMaxSide = 8192;

// Format, width and height from the header alone (PNG's IHDR, JPEG's frame
// marker, the PNM text header). Unknown when the bytes are neither or the header is cut short.
PictureFormat PictureInfo(const uint8_t* data, size_t size, int& width, int& height);

// RGBA8 pixels, row 0 at the top. False when the bytes are not a picture we
// decode, its sides are 0 or above kPictureMaxSide, or the decoder fails.
bool DecodePicture(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height);
