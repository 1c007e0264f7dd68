// PNG and JPEG decoding with the system's libpng and libjpeg-turbo. Both
// report errors by longjmp, so each step that may fail runs in a function
// that owns no C++ object; buffers belong to the caller.
#include "engine/picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// PNG stores its integers most significant byte first. Each byte is widened to 32 bits before the
// shift, since a plain int shifted by 24 could reach the sign bit. The bytes 00 00 02 80 give 640.
uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}
uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

// Needs 24 bytes: the 8-byte signature, IHDR's 4-byte length and 4-byte type, then width at offset
// 16 and height at 20. A side of 0 passes here and is refused by DecodePicture.
bool PngHeader(const uint8_t* data, size_t size, int& width, int& height) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24 || std::memcmp(data, SIGNATURE, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = Be32(data + 16), h = Be32(data + 20);
    // PNG limits a side to 2^31 - 1; the test also keeps the casts to int below from turning
    // negative.
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Walks the marker segments to the first frame header (SOF0..SOF15 but the
// table and arithmetic-coding markers that share the range).
bool JpegHeader(const uint8_t* data, size_t size, int& width, int& height) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    size_t pos = 2;
    for (;;) {
        while (pos < size && data[pos] == 0xFF && pos + 1 < size && data[pos + 1] == 0xFF) ++pos;  // fill bytes
        // pos never exceeds size, so the subtraction cannot wrap. Four bytes cover the marker and
        // the length field read next.
        if (size - pos < 4 || data[pos] != 0xFF) return false;
        const uint8_t marker = data[pos + 1];
        // TEM and the restart markers stand alone; reading a length after them would take the next
        // marker's bytes for one.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan before any frame header
        const size_t length = Be16(data + pos + 2);
        // The length counts its own two bytes but not the marker, so below 2 is malformed, and it
        // must fit in what follows the marker.
        if (length < 2 || length > size - pos - 2) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the length come one precision byte, two of height and two of width, hence
            // offsets 5 and 7. A length of 7 or more, already known to fit, keeps these reads
            // inside the data.
            if (length < 7) return false;
            height = static_cast<int>(Be16(data + pos + 5));
            width = static_cast<int>(Be16(data + pos + 7));
            return true;
        }
        // A segment at 2 with length 16 ends at 20, where the next marker is expected.
        pos += 2 + length;
    }
}

// Binary PPM (P6) or PGM (P5) with at most 8 bits per sample: the text
// header, then the samples. channels and dataStart describe the samples.
bool PnmHeader(const uint8_t* data, size_t size, int& width, int& height, int& channels, size_t& dataStart) {
    if (size < 3 || data[0] != 'P' || (data[1] != '6' && data[1] != '5')) return false;
    channels = data[1] == '6' ? 3 : 1;
    size_t pos = 2;
    // Width, height and the largest sample value, in the order the header gives them.
    long values[3] = {};
    for (long& value : values) {
        // A comment runs up to its line break, which the next pass skips as white space, so
        // comments and blanks may alternate before each number.
        for (;;) {  // white space and comments
            if (pos >= size) return false;
            if (data[pos] == '#') {
                while (pos < size && data[pos] != '\n' && data[pos] != '\r') ++pos;
            } else if (data[pos] == ' ' || data[pos] == '\t' || data[pos] == '\n' || data[pos] == '\r' ||
                       data[pos] == '\v' || data[pos] == '\f') {
                ++pos;
            } else {
                break;
            }
        }
        if (data[pos] < '0' || data[pos] > '9') return false;
        while (pos < size && data[pos] >= '0' && data[pos] <= '9') {
            value = value * 10 + (data[pos++] - '0');
            // Checked after each digit, so value is at most 16777215 before the next
            // multiplication and the result fits even a 32-bit long.
            if (value > 0xFFFFFF) return false;
        }
    }
    // One white-space byte ends the header.
    if (pos >= size || values[2] < 1 || values[2] > 255) return false;
    width = static_cast<int>(values[0]);
    height = static_cast<int>(values[1]);
    // For "P6\n# x\n2 1\n255\n" the last digit ends at 14, so the samples start at 15. pos is
    // below size here, so dataStart is at most size.
    dataStart = pos + 1;
    return true;
}

bool DecodePnm(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height) {
    int channels = 0;
    size_t start = 0;
    if (!PnmHeader(data, size, width, height, channels, start)) return false;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Dividing what is left avoids a product that might overflow. A 2x1 P6 picture needs 6 bytes:
    // 7 left gives 7 / 3 = 2 and passes, 5 left gives 1 and is refused. Bytes after the last pixel
    // are ignored.
    if (start > size || (size - start) / static_cast<size_t>(channels) < pixels) return false;
    rgba.resize(pixels * 4);
    const uint8_t* in = data + start;
    for (size_t i = 0; i < pixels; ++i, in += channels) {
        rgba[4 * i + 0] = in[0];
        // A grey picture has one sample per pixel, repeated for green and blue.
        rgba[4 * i + 1] = in[channels == 3 ? 1 : 0];
        rgba[4 * i + 2] = in[channels == 3 ? 2 : 0];
        rgba[4 * i + 3] = 255;
    }
    return true;
}

// ---- PNG
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void PngRead(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // pos never passes size, so the subtraction cannot wrap. png_error does not return: it reaches
    // PngFail, which jumps back to the running step.
    if (count > source->size - source->pos) png_error(png, "cut short");
    std::memcpy(out, source->data + source->pos, count);
    source->pos += count;
}

void PngQuiet(png_structp, png_const_charp) {}
// libpng requires an error handler not to return. The jump lands in whichever of PngStart or
// PngRows called setjmp last.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Lives in DecodePng's frame, outside the functions that are jumped back into, so its pointers are
// still valid for the clean-up after an error.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngSource source{};
};

// Header and transforms to 8-bit RGBA; false on error.
bool PngStart(PngJob& job, int& width, int& height) {
    // Must come before the first libpng call that can fail; an error in any call below returns
    // here a second time with a nonzero value.
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_set_user_limits(job.png, kPictureMaxSide, kPictureMaxSide);
    // Caps one chunk's allocation at 8 MiB (8388608 bytes), so a small file cannot ask for a huge
    // one.
    png_set_chunk_malloc_max(job.png, 8u << 20);
    png_set_read_fn(job.png, &job.source, PngRead);
    png_read_info(job.png, job.info);
    png_set_expand(job.png);  // palette and low bit depths to 8 bits, tRNS to alpha
    png_set_strip_16(job.png);
    png_set_gray_to_rgb(job.png);
    // Adds an opaque alpha only where the picture has none after the expansion above.
    png_set_add_alpha(job.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(job.png);
    // Makes info describe the rows after the transforms; the checks below would otherwise see the
    // file's own format.
    png_read_update_info(job.png, job.info);
    // The caller allocates 4 bytes per pixel, so any other layout would not match the row
    // pointers.
    if (png_get_bit_depth(job.png, job.info) != 8 || png_get_channels(job.png, job.info) != 4) return false;
    width = static_cast<int>(png_get_image_width(job.png, job.info));
    height = static_cast<int>(png_get_image_height(job.png, job.info));
    return png_get_rowbytes(job.png, job.info) == static_cast<size_t>(width) * 4;
}

// Takes the row table from the caller, because a jump out of png_read_image would skip the
// destructor of a vector made here. Interlaced pictures go over the same rows several times, so
// all row pointers must be there at the start.
bool PngRows(PngJob& job, png_bytepp rows) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_read_image(job.png, rows);
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height) {
    PngJob job;
    job.source = PngSource{data, size, 0};
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
    if (!job.png) return false;
    job.info = png_create_info_struct(job.png);
    bool ok = job.info && PngStart(job, width, height);
    if (ok) {
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        // The rows point into rgba, which must not be resized until this returns.
        ok = PngRows(job, rows.data());
    }
    // Runs on success and failure alike once the read struct exists; info may still be null.
    png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
    return ok;
}

// ---- JPEG
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Replaces the library's default handler, which ends the process.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void JpegQuiet(j_common_ptr) {}

struct JpegJob {
    jpeg_decompress_struct cinfo{};
    JpegError error{};
    // Set once jpeg_create_decompress has returned, so DecodeJpeg destroys only what was made.
    bool created = false;
};

bool JpegStart(JpegJob& job, const uint8_t* data, size_t size, int& width, int& height) {
    // Fills in all the default handlers, so the two replacements must come after it.
    job.cinfo.err = jpeg_std_error(&job.error.manager);
    job.error.manager.error_exit = JpegFail;
    job.error.manager.output_message = JpegQuiet;  // damaged data decodes as far as it goes, quietly
    // The error handlers must already be set and the jump target filled before any decoder call.
    // What changes after this point is kept in job and the caller's variables, not in locals,
    // whose values a jump could leave undefined.
    if (setjmp(job.error.jump)) return false;
    jpeg_create_decompress(&job.cinfo);
    job.created = true;
    // Limits the library's working memory to 256 MiB. mem exists only after
    // jpeg_create_decompress, so this cannot move up.
    job.cinfo.mem->max_memory_to_use = 256L << 20;
    jpeg_mem_src(&job.cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&job.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (job.cinfo.image_width == 0 || job.cinfo.image_height == 0 || job.cinfo.image_width > kPictureMaxSide ||
        job.cinfo.image_height > kPictureMaxSide)
        return false;
    // Goes between the two calls around it: reading the header sets a default colour space, and
    // starting the decoder fixes the choice. This libjpeg-turbo format fills alpha with 255.
    job.cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&job.cinfo);
    width = static_cast<int>(job.cinfo.output_width);
    height = static_cast<int>(job.cinfo.output_height);
    return job.cinfo.output_components == 4;
}

bool JpegRows(JpegJob& job, uint8_t* rgba, int width, int height) {
    // Set again because the jump target from JpegStart died when that function returned.
    if (setjmp(job.error.jump)) return false;
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        // The library advances output_scanline with each row read, so it serves as both loop
        // counter and row index.
        JSAMPROW row = rgba + static_cast<size_t>(job.cinfo.output_scanline) * static_cast<size_t>(width) * 4;
        if (jpeg_read_scanlines(&job.cinfo, &row, 1) != 1) return false;
    }
    (void)height;
    jpeg_finish_decompress(&job.cinfo);
    return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height) {
    JpegJob job;
    bool ok = JpegStart(job, data, size, width, height);
    if (ok) {
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        ok = JpegRows(job, rgba.data(), width, height);
    }
    if (job.created) jpeg_destroy_decompress(&job.cinfo);
    return ok;
}

}  // namespace

// Each reader writes width and height only when it succeeds, so a failed attempt leaves zeros for
// the next.
PictureFormat PictureInfo(const uint8_t* data, size_t size, int& width, int& height) {
    width = height = 0;
    if (!data) return PictureFormat::Unknown;
    if (PngHeader(data, size, width, height)) return PictureFormat::Png;
    if (JpegHeader(data, size, width, height)) return PictureFormat::Jpeg;
    int channels = 0;
    size_t start = 0;
    if (PnmHeader(data, size, width, height, channels, start)) return PictureFormat::Pnm;
    width = height = 0;
    return PictureFormat::Unknown;
}

// rgba is empty after any failure, but width and height may then hold what a decoder wrote; use
// them only when this returns true.
bool DecodePicture(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, int& width, int& height) {
    rgba.clear();
    int headerWidth = 0, headerHeight = 0;
    const PictureFormat format = PictureInfo(data, size, headerWidth, headerHeight);
    // With both sides at most 8192, the pixels take at most 8192 * 8192 * 4 = 268435456 bytes, so
    // the size products in the decoders cannot overflow.
    if (format == PictureFormat::Unknown || headerWidth <= 0 || headerHeight <= 0 || headerWidth > kPictureMaxSide ||
        headerHeight > kPictureMaxSide)
        return false;
    bool ok = false;
    switch (format) {
        case PictureFormat::Png: ok = DecodePng(data, size, rgba, width, height); break;
        case PictureFormat::Jpeg: ok = DecodeJpeg(data, size, rgba, width, height); break;
        case PictureFormat::Pnm: ok = DecodePnm(data, size, rgba, width, height); break;
        case PictureFormat::Unknown: break;
    }
    // The decoder must agree with the header the checks were made on.
    if (!ok || width != headerWidth || height != headerHeight) {
        rgba.clear();
        return false;
    }
    return true;
}
