// Picture decoding through libpng and libjpeg-turbo: sizes from the header
// alone, every PNG colour type as RGBA, JPEGs close to a reference decoder,
// and broken or hostile headers refused before any decoding.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "support/temp_dir.h"

namespace {

// Feeds PictureInfo and DecodePicture generated or hand-made bytes and compares what comes back
// with stb_image or with known pixels. The Pictures fixture runs a Python script into a temporary
// folder, its tests load the results through this helper, and the PNG and JPEG tests decode the
// same bytes twice, once per decoder. The raw test needs no files, since its PPM and PGM bytes sit
// in a table. The refusal test cuts or patches good files in memory and expects DecodePicture to
// return false and leave no pixels.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Pictures of every kind the asset tools can make, drawn with Pillow (the
// asset generator's Python).
class Pictures : public ::testing::Test {
protected:
    // gtest calls this before every test of the fixture, so the whole set is drawn anew for each.
    // A fatal failure here keeps the test body from running on missing files.
    void SetUp() override {
        // 37 x 21 is no multiple of 8, so one-bit rows end inside a byte and JPEG blocks overhang
        // the edges. The formula varies all four channels: x=36, y=20 gives 252, 220, 720 % 256 =
        // 208 and 488 % 256 = 232. In gray16.png, v * 257 repeats the byte (0x7F becomes 0x7F7F),
        // so reducing to 8 bits gives v back.
        const std::string script =
            "import sys; from PIL import Image\n"
            "d = sys.argv[1]\n"
            "rgba = Image.new('RGBA', (37, 21))\n"
            "rgba.putdata([((x * 7) % 256, (y * 11) % 256, (x * y) % 256, (x * 13 + y) % 256)"
            " for y in range(21) for x in range(37)])\n"
            "rgba.save(d + '/rgba.png')\n"
            "rgba.convert('RGB').save(d + '/rgb.png')\n"
            "rgba.convert('L').save(d + '/gray.png')\n"
            "rgba.convert('LA').save(d + '/grayalpha.png')\n"
            "rgba.convert('P').save(d + '/palette.png')\n"
            "p = rgba.convert('RGB').convert('P'); p.save(d + '/palettealpha.png', transparency=3)\n"
            "rgba.convert('RGB').save(d + '/interlaced.png', interlace=1)\n"
            "rgba.convert('L').convert('I').point(lambda v: v * 257).convert('I;16').save(d + '/gray16.png')\n"
            "rgba.convert('1').save(d + '/bits.png')\n"
            "rgba.convert('RGB').save(d + '/baseline.jpg', quality=90)\n"
            "rgba.convert('RGB').save(d + '/progressive.jpg', quality=90, progressive=True)\n"
            "rgba.convert('L').save(d + '/gray.jpg', quality=90)\n"
            "rgba.convert('RGB').save(d + '/subsampled.jpg', quality=80, subsampling=2)\n";
        dir.Write("make.py", script);
        ASSERT_EQ(std::system(("/usr/bin/python3 " + dir / "make.py" + " " + dir.path()).c_str()), 0);
    }
    TempDir dir;
};

// PNG is lossless, so the two decoders have to agree on every byte; no tolerance is allowed here
// as it is for JPEG.
TEST_F(Pictures, EveryPngKindDecodesExactlyAsTheReference) {
    for (const char* name : {"rgba.png", "rgb.png", "gray.png", "grayalpha.png", "palette.png", "palettealpha.png",
                             "interlaced.png", "gray16.png", "bits.png"}) {
        const std::vector<uint8_t> file = Bytes(dir.Read(name));
        int w = 0, h = 0;
        EXPECT_EQ(PictureInfo(file.data(), file.size(), w, h), PictureFormat::Png) << name;
        EXPECT_EQ(w, 37) << name;
        EXPECT_EQ(h, 21) << name;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(DecodePicture(file.data(), file.size(), rgba, w, h)) << name;
        // Has to be a fatal check: the comparison below reads rgba.size() bytes from the
        // reference, which holds 37 * 21 * 4 = 3108, and a larger size would run past its end.
        ASSERT_EQ(rgba.size(), size_t(37 * 21 * 4)) << name;
        int rw = 0, rh = 0, n = 0;
        // The last argument forces four channels, so even gray.png comes back as RGBA; n merely
        // reports what the file itself holds.
        stbi_uc* reference = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &rw, &rh, &n, 4);
        ASSERT_TRUE(reference) << name;
        EXPECT_EQ(std::vector<uint8_t>(reference, reference + rgba.size()), rgba) << name;
        stbi_image_free(reference);
    }
}

TEST_F(Pictures, JpegsDecodeCloseToTheReference) {
    for (const char* name : {"baseline.jpg", "progressive.jpg", "gray.jpg", "subsampled.jpg"}) {
        const std::vector<uint8_t> file = Bytes(dir.Read(name));
        int w = 0, h = 0;
        EXPECT_EQ(PictureInfo(file.data(), file.size(), w, h), PictureFormat::Jpeg) << name;
        EXPECT_EQ(w, 37) << name;
        EXPECT_EQ(h, 21) << name;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(DecodePicture(file.data(), file.size(), rgba, w, h)) << name;
        int rw = 0, rh = 0, n = 0;
        stbi_uc* reference = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &rw, &rh, &n, 4);
        ASSERT_TRUE(reference) << name;
        long total = 0;
        int worst = 0;
        for (size_t i = 0; i < rgba.size(); ++i) {
            // The difference is taken as a signed int, so 10 against 12 gives 2 instead of
            // wrapping around.
            const int d = std::abs(static_cast<int>(rgba[i]) - static_cast<int>(reference[i]));
            total += d;
            worst = std::max(worst, d);
        }
        stbi_image_free(reference);
        EXPECT_LE(worst, 24) << name;  // the decoders round and upsample a little differently
        // The mean runs over all 3108 bytes, so the total may reach 6216. Alpha is 255 on both
        // sides and adds nothing, which leaves the 2331 colour bytes a mean of about 2.67.
        EXPECT_LE(double(total) / double(rgba.size()), 2.0) << name;
        // JPEG stores no alpha, so the decoder must fill in 255; index 3 is the first pixel's
        // alpha and the step of 4 visits the rest.
        for (size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255) << name;
    }
}

// One whitespace byte ends the header and raw samples follow at once. P5 has one grey byte per
// pixel, which must be copied to red, green and blue: 0x7F becomes 7F 7F 7F FF.
TEST(PicturesRaw, BinaryPpmAndPgmAsTheToolsWriteThem) {
    struct Case {
        const char* what;
        std::string bytes;
        int width, height;
        std::vector<uint8_t> firstPixel;  // RGBA
    } cases[] = {
        {"P6", "P6\n2 1\n255\n\x10\x20\x30\x40\x50\x60", 2, 1, {0x10, 0x20, 0x30, 255}},
        {"P6 with a comment", "P6 # made by hand\n1 1 255\n\x01\x02\x03", 1, 1, {1, 2, 3, 255}},
        {"P5", "P5\n1 2\n255\n\x7F\x80", 1, 2, {0x7F, 0x7F, 0x7F, 255}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = Bytes(c.bytes);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(DecodePicture(file.data(), file.size(), rgba, w, h)) << c.what;
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
        EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), c.firstPixel) << c.what;
    }
    // The first entry is 2 x 1 and so needs 6 sample bytes but has 3; the last one stops after the
    // width. P3 spells its samples as text, which is refused too.
    for (const char* bad : {"P6\n2 1\n255\n\x10\x20\x30", "P6\n1 1\n65535\n\0\0\0\0\0\0", "P6\n99999999 1\n255\n",
                            "P3\n1 1\n255\n1 2 3", "P6\n1"}) {
        const std::vector<uint8_t> file = Bytes(bad);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_FALSE(DecodePicture(file.data(), file.size(), rgba, w, h)) << bad;
    }
}

TEST_F(Pictures, BrokenAndHostileHeadersAreRefusedBeforeDecoding) {
    const std::vector<uint8_t> png = Bytes(dir.Read("rgb.png"));
    const std::vector<uint8_t> jpg = Bytes(dir.Read("baseline.jpg"));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Takes the bytes by value and returns the patched copy, so png stays intact for the next
    // case. The caller must keep at + put.size() within the file.
    auto with = [](std::vector<uint8_t> b, size_t at, std::vector<uint8_t> put) {
        for (size_t i = 0; i < put.size(); ++i) b[at + i] = put[i];
        return b;
    };
    // A PNG has 8 signature bytes, then the chunk's length and type, so the width starts at byte
    // 16 and the height at 20, both big-endian. 00 01 86 A0 is 65536 + 34464 = 100000.
    cases.push_back({"PNG 100000 wide", with(png, 16, {0, 1, 0x86, 0xA0})});
    cases.push_back({"PNG 0 high", with(png, 20, {0, 0, 0, 0})});
    // Twenty bytes hold the width but stop right before the height.
    cases.push_back({"PNG cut in its header", std::vector<uint8_t>(png.begin(), png.begin() + 20)});
    cases.push_back({"PNG cut in its data", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)});
    cases.push_back({"PNG with a damaged data chunk", with(png, png.size() / 2, {0x55, 0xAA, 0x55})});
    cases.push_back({"JPEG cut before its frame", std::vector<uint8_t>(jpg.begin(), jpg.begin() + 30)});
    // An empty vector may hand out a null data pointer, so this also covers null with size 0.
    cases.push_back({"nothing", {}});
    cases.push_back({"text", Bytes("not a picture at all")});
    // Frame header claiming 60000 x 60000.
    std::vector<uint8_t> hugeJpeg = jpg;
    // Looks for a baseline (C0) or progressive (C2) frame marker. Marker, length and precision
    // take five bytes, so height is at i+5 and width at i+7; EA 60 is 234 * 256 + 96 = 60000. The
    // bound keeps i+8 inside the file.
    for (size_t i = 2; i + 9 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && (hugeJpeg[i + 1] == 0xC0 || hugeJpeg[i + 1] == 0xC2)) {
            hugeJpeg[i + 5] = hugeJpeg[i + 7] = 0xEA;
            hugeJpeg[i + 6] = hugeJpeg[i + 8] = 0x60;
            break;
        }
    cases.push_back({"JPEG 60000 square", hugeJpeg});
    // Huffman tables whose code counts add up past 256 symbols.
    std::vector<uint8_t> badHuffman = jpg;
    // After the marker, length and table id come 16 counts, one per code length, at i+5 to i+20.
    // Setting them all to 255 claims 4080 symbols.
    for (size_t i = 2; i + 21 < badHuffman.size(); ++i)
        if (badHuffman[i] == 0xFF && badHuffman[i + 1] == 0xC4) {
            for (size_t k = 0; k < 16; ++k) badHuffman[i + 5 + k] = 0xFF;
            break;
        }
    cases.push_back({"JPEG with an overfull Huffman table", badHuffman});
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        int w = -1, h = -1;
        EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), rgba, w, h)) << c.what;
        EXPECT_TRUE(rgba.empty()) << c.what;
    }
    // PictureInfo still reports the huge size that DecodePicture refused, so a recognised format
    // does not mean that the picture can be decoded.
    int w = 0, h = 0;
    EXPECT_EQ(PictureInfo(hugeJpeg.data(), hugeJpeg.size(), w, h), PictureFormat::Jpeg);
    EXPECT_EQ(w, 60000);
}

}  // namespace
