// Decoders: recognition by content, sample formats, lengths, seeking, and
// refusing broken or absurd files.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio_test_util.h"
#include "engine/audio_decode.h"

using namespace audiotest;

namespace {

// Drains the decoder from its current position in blocks of 777 frames. Read counts frames, not
// floats, so each block adds n times the channel count; zero or a negative result ends the loop.
std::vector<float> ReadAll(AudioDecoder& dec) {
    std::vector<float> all;
    std::vector<float> buf(static_cast<size_t>(777) * dec.Channels());
    for (;;) {
        int n = dec.Read(buf.data(), 777);
        if (n <= 0) break;
        all.insert(all.end(), buf.begin(), buf.begin() + static_cast<size_t>(n) * dec.Channels());
    }
    return all;
}

// How closely channel `ch` follows 0.5 sin(2 pi f t): 1 is a perfect match.
double Correlation(const std::vector<float>& pcm, int channels, int ch, int rate, double freq) {
    // Dividing by both energies cancels the volume: a copy at half loudness still scores 1, while
    // a quarter-period shift scores about 0. The tiny constant keeps a silent channel from
    // dividing by zero; it scores 0.
    double dot = 0, ee = 0, ss = 0;
    for (size_t i = 0; i * channels + ch < pcm.size(); ++i) {
        double e = 0.5 * std::sin(2 * M_PI * freq * static_cast<double>(i) / rate);
        double s = pcm[i * channels + ch];
        dot += e * s;
        ee += e * e;
        ss += s * s;
    }
    return dot / std::sqrt(ee * ss + 1e-12);
}

TEST(AudioDecode, RecognisesFormatByContent) {
    std::vector<uint8_t> wav = MakeWav16(44100, 1, Ramp(10));
    std::vector<uint8_t> ogg = ReadFile(DataPath("tone22k_mono.ogg"));
    std::vector<uint8_t> mp3 = ReadFile(DataPath("tone22k_mono.mp3"));
    // A bare ID3 header is enough to be recognised as MP3, though BrokenBytesGiveNoDecoder expects
    // the same ten bytes to be refused on opening.
    const uint8_t id3[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    const uint8_t mpeg[] = {0xFF, 0xFB, 0x90, 0x64};
    const uint8_t badSync[] = {0xFF, 0xFB, 0xF0, 0x64};  // bitrate index 15
    const uint8_t text[] = {'h', 'e', 'l', 'l', 'o', '!', '!', '!', '!', '!', '!', '!'};
    EXPECT_EQ(DetectAudioFormat(wav.data(), wav.size()), AudioFormat::Wav);
    EXPECT_EQ(DetectAudioFormat(ogg.data(), ogg.size()), AudioFormat::Vorbis);
    EXPECT_EQ(DetectAudioFormat(mp3.data(), mp3.size()), AudioFormat::Mp3);
    EXPECT_EQ(DetectAudioFormat(id3, sizeof id3), AudioFormat::Mp3);
    EXPECT_EQ(DetectAudioFormat(mpeg, sizeof mpeg), AudioFormat::Mp3);
    EXPECT_EQ(DetectAudioFormat(badSync, sizeof badSync), AudioFormat::Unknown);
    EXPECT_EQ(DetectAudioFormat(text, sizeof text), AudioFormat::Unknown);
    // Eight bytes hold only RIFF and its size; the WAVE mark that tells the format starts at byte
    // 8.
    EXPECT_EQ(DetectAudioFormat(wav.data(), 8), AudioFormat::Unknown);
    EXPECT_EQ(DetectAudioFormat(nullptr, 0), AudioFormat::Unknown);
}

// frames counts per channel, so half a second at 22050 Hz is 11025 whatever the channel count. The
// MP3 cases ask for the same exact lengths, which are not whole numbers of MPEG frames, so the
// encoder's padding must be left out.
struct FixtureCase {
    const char* file;
    int rate, channels;
    int64_t frames;
};

class AudioFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(AudioFixture, DecodesWholeToneWithExactLength) {
    const FixtureCase& c = GetParam();
    auto dec = OpenAudioDecoder(ReadFile(DataPath(c.file)));
    ASSERT_TRUE(dec);
    EXPECT_EQ(dec->SampleRate(), c.rate);
    EXPECT_EQ(dec->Channels(), c.channels);
    EXPECT_EQ(dec->LengthFrames(), c.frames);
    std::vector<float> pcm = ReadAll(*dec);
    EXPECT_EQ(int64_t(pcm.size()), c.frames * c.channels);
    // Lossy coding rules out a perfect 1. The two stereo channels carry different tones, so
    // swapped channels would score near 0 and fail.
    EXPECT_GT(Correlation(pcm, c.channels, 0, c.rate, 440.0), 0.95);
    if (c.channels == 2) {
        EXPECT_GT(Correlation(pcm, c.channels, 1, c.rate, 660.0), 0.95);
    }
}

TEST_P(AudioFixture, SeekLandsOnTheSameSamplesAsReadingThrough) {
    const FixtureCase& c = GetParam();
    auto dec = OpenAudioDecoder(ReadFile(DataPath(c.file)));
    ASSERT_TRUE(dec);
    std::vector<float> pcm = ReadAll(*dec);
    // The decoder stands at its end after ReadAll, so the first seek goes all the way back. 3001
    // falls inside a compressed block, and c.frames - 10 leaves fewer frames than a mono read asks
    // for, so a short read is accepted.
    for (int64_t at : {static_cast<int64_t>(0), static_cast<int64_t>(3001), c.frames / 2, c.frames - 10}) {
        ASSERT_TRUE(dec->Seek(at)) << at;
        float got[64];
        // Asks for 32 floats in total, whether they are 32 mono or 16 stereo frames.
        int n = dec->Read(got, 32 / c.channels);
        ASSERT_GT(n, 0);
        for (int i = 0; i < n * c.channels; ++i)
            ASSERT_NEAR(got[i], pcm[size_t(at * c.channels + i)], 2e-3) << "frame " << at << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AudioFixture,
                         ::testing::Values(FixtureCase{"tone22k_mono.ogg", 22050, 1, 11025},
                                           FixtureCase{"tone44k_stereo.ogg", 44100, 2, 22050},
                                           FixtureCase{"tone22k_mono.mp3", 22050, 1, 11025},
                                           FixtureCase{"tone44k_stereo.mp3", 44100, 2, 22050}),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             // Test names may hold only letters, digits and underscores, so
                             // tone22k_mono.ogg becomes tone22k_mono_ogg.
                             for (char& ch : n)
                                 if (ch == '.') ch = '_';
                             return n;
                         });

// One sample as stored, low byte first, and the float it must become. Unsigned 8-bit is centred on
// 128, so 192 gives 64/128 = 0.5; signed sizes divide by their full scale, so 0x4000 gives
// 16384/32768 = 0.5.
struct WavFormatCase {
    const char* name;
    int bits, formatTag;
    std::vector<uint8_t> sampleBytes;  // one sample
    float expected;
};

TEST(AudioDecode, WavSampleFormatsBecomeFloat) {
    float half = 0.5f;
    uint8_t halfBytes[4];
    // Copies the float in the machine's own byte order, which is the file's order only on a
    // little-endian machine.
    std::memcpy(halfBytes, &half, 4);
    const WavFormatCase cases[] = {
        {"u8", 8, 1, {192}, 0.5f},
        {"s16", 16, 1, {0x00, 0x40}, 0.5f},
        {"s16 negative", 16, 1, {0x00, 0x80}, -1.0f},
        {"s24", 24, 1, {0x00, 0x00, 0x40}, 0.5f},
        {"s32", 32, 1, {0x00, 0x00, 0x00, 0xC0}, -0.5f},
        {"f32", 32, 3, {halfBytes[0], halfBytes[1], halfBytes[2], halfBytes[3]}, 0.5f},
    };
    for (const WavFormatCase& c : cases) {
        std::vector<uint8_t> data;
        // Four copies of the sample make four mono frames. Checking the last one below also
        // catches a wrong step between samples.
        for (int i = 0; i < 4; ++i) data.insert(data.end(), c.sampleBytes.begin(), c.sampleBytes.end());
        auto dec = OpenAudioDecoder(MakeWav(8000, 1, c.bits, data, c.formatTag));
        ASSERT_TRUE(dec) << c.name;
        EXPECT_EQ(dec->LengthFrames(), 4) << c.name;
        float out[4] = {};
        ASSERT_EQ(dec->Read(out, 4), 4) << c.name;
        EXPECT_FLOAT_EQ(out[3], c.expected) << c.name;
    }
}

TEST(AudioDecode, BrokenBytesGiveNoDecoder) {
    std::vector<uint8_t> ogg = ReadFile(DataPath("tone22k_mono.ogg"));
    std::vector<uint8_t> mp3 = ReadFile(DataPath("tone22k_mono.mp3"));
    std::vector<uint8_t> wav = MakeWav16(22050, 1, Ramp(100));
    std::vector<uint8_t> garbageAfterSync(4000);
    // After the header bytes set below, no second frame header can follow: in this pattern 0xFF is
    // followed by 0x24, which lacks the sync bits.
    for (size_t i = 0; i < garbageAfterSync.size(); ++i) garbageAfterSync[i] = static_cast<uint8_t>(i * 37 + 11);
    garbageAfterSync[0] = 0xFF;
    garbageAfterSync[1] = 0xFB;
    garbageAfterSync[2] = 0x90;
    garbageAfterSync[3] = 0x00;
    std::vector<uint8_t> id3Only = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> oggHeaderOnly(ogg.begin(), ogg.begin() + 40);
    std::vector<uint8_t> oggBadBody = ogg;
    // The first 200 bytes stay intact, so the file still begins as Ogg and has to be refused for
    // what follows.
    for (size_t i = 200; i < oggBadBody.size(); ++i) oggBadBody[i] ^= 0x5A;
    std::vector<uint8_t> wavNoChunks(wav.begin(), wav.begin() + 12);
    // 12 bytes of RIFF header, 8 of chunk header and only 4 of the 16 format bytes promised.
    std::vector<uint8_t> wavCutFmt(wav.begin(), wav.begin() + 24);
    std::vector<uint8_t> wavZeroChannels = MakeWav(22050, 0, 16, {0, 0, 0, 0});
    std::vector<uint8_t> wavZeroRate = MakeWav(0, 1, 16, {0, 0, 0, 0});
    const std::vector<uint8_t>* cases[] = {&garbageAfterSync, &id3Only,   &oggHeaderOnly,   &oggBadBody,
                                           &wavNoChunks,      &wavCutFmt, &wavZeroChannels, &wavZeroRate};
    int index = 0;
    for (const auto* bytes : cases) {
        EXPECT_FALSE(OpenAudioDecoder(*bytes)) << "case " << index;
        ++index;
    }
    EXPECT_FALSE(OpenAudioDecoder({}));
    EXPECT_FALSE(OpenAudioDecoder(std::vector<uint8_t>(mp3.begin(), mp3.begin() + 4)));
}

// Checksum of an Ogg page (CRC-32, polynomial 0x04C11DB7, no reflection).
void FixOggPageCrc(std::vector<uint8_t>& b, size_t page) {
    // An Ogg page header is 27 bytes, the last being the number of segments; a table with each
    // segment's length follows. Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294.
    size_t segments = b[page + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i) size += b[page + 27 + i];
    // The checksum is defined over the page with its own field set to zero, so the old value must
    // go first.
    std::memset(&b[page + 22], 0, 4);
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint32_t>(b[page + i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int k = 0; k < 4; ++k) b[page + 22 + k] = static_cast<uint8_t>(crc >> (8 * k));
}

TEST(AudioDecode, OggWithLyingCommentHeaderIsRefused) {
    std::vector<uint8_t> ogg = ReadFile(DataPath("tone22k_mono.ogg"));
    ASSERT_TRUE(OpenAudioDecoder(ogg));
    const uint8_t tag[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    // The comment header packet starts with type 3 and the codec name.
    auto at = std::search(ogg.begin(), ogg.end(), std::begin(tag), std::end(tag)) - ogg.begin();
    ASSERT_LT(size_t(at), ogg.size());
    size_t page = 0;
    // The last page mark before the packet belongs to the page that holds it, and that page's
    // checksum must be redone.
    for (size_t p = 0; p < static_cast<size_t>(at); ++p)
        if (std::memcmp(&ogg[p], "OggS", 4) == 0) page = p;
    // The vendor length is a 32-bit little-endian field after the 7 tag bytes. Two bytes are
    // enough for a vendor string under 64 KB.
    size_t vendor = ogg[at + 7] | ogg[at + 8] << 8;
    // Skips 7 tag bytes, the 4-byte length and the vendor text to reach the comment count.
    size_t count = at + 11 + vendor;
    std::vector<uint8_t> bad = ogg;
    // Claims 0x7FFFFFFF comments. The checksum is then made valid again, so the refusal has to
    // come from the count and not from a damaged page.
    bad[count] = bad[count + 1] = bad[count + 2] = 0xFF;
    bad[count + 3] = 0x7F;
    FixOggPageCrc(bad, page);
    EXPECT_FALSE(OpenAudioDecoder(bad));
    bad = ogg;
    bad[at + 7] = 0xF0;  // vendor string longer than the packet
    FixOggPageCrc(bad, page);
    EXPECT_FALSE(OpenAudioDecoder(bad));
    bad = ogg;
    bad[ogg.size() / 2] ^= 0x10;  // damage without a new checksum
    EXPECT_FALSE(OpenAudioDecoder(bad));
}

// The largest allocation SDL asks for while the watch is on.
SDL_malloc_func sdlMalloc;
SDL_calloc_func sdlCalloc;
SDL_realloc_func sdlRealloc;
SDL_free_func sdlFree;
size_t largestSdlRequest = 0;
// The watched functions note the size asked for and pass the call on to the saved originals, which
// must therefore be fetched before these are installed.
void* WatchedMalloc(size_t n) {
    largestSdlRequest = std::max(largestSdlRequest, n);
    return sdlMalloc(n);
}
void* WatchedCalloc(size_t count, size_t n) {
    largestSdlRequest = std::max(largestSdlRequest, count * n);
    return sdlCalloc(count, n);
}
void* WatchedRealloc(void* p, size_t n) {
    largestSdlRequest = std::max(largestSdlRequest, n);
    return sdlRealloc(p, n);
}

TEST(AudioDecode, WavSizesAreCheckedAgainstTheBytesBeforeAnyAllocation) {
    std::vector<uint8_t> data(60, 0x10);
    std::vector<uint8_t> hugeData = MakeWav(22050, 1, 16, data, 1, 0xFFFFFFF0u);  // 104 bytes claiming 4 GB
    ASSERT_EQ(hugeData.size(), 104u);
    // Claims 61 bytes where 60 follow, the smallest possible overrun.
    std::vector<uint8_t> overlongData = MakeWav(22050, 1, 16, data, 1, 61);
    std::vector<uint8_t> hugeChunkFirst = MakeWav16(22050, 1, Ramp(30));
    const uint8_t junk[] = {'J', 'U', 'N', 'K', 0xF0, 0xFF, 0xFF, 0xFF};
    // Offset 12 is right after WAVE, so the oversized chunk comes before the format and the sound.
    hugeChunkFirst.insert(hugeChunkFirst.begin() + 12, junk, junk + 8);
    std::vector<uint8_t> shortFmt = MakeWav16(22050, 1, Ramp(30));
    shortFmt[16] = 8;  // fmt chunk of 8 bytes
    SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    // Free is not wrapped, since the watched functions return the original allocator's memory
    // unchanged.
    SDL_SetMemoryFunctions(WatchedMalloc, WatchedCalloc, WatchedRealloc, sdlFree);
    largestSdlRequest = 0;
    // Only the yes or no is kept, so any decoder is destroyed within the statement, while the
    // watch is still on. The checks wait until the original functions are back.
    const bool huge = OpenAudioDecoder(hugeData) != nullptr;
    const bool overlong = OpenAudioDecoder(overlongData) != nullptr;
    const bool chunk = OpenAudioDecoder(hugeChunkFirst) != nullptr;
    const bool fmt = OpenAudioDecoder(shortFmt) != nullptr;
    SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree);
    EXPECT_FALSE(huge);
    EXPECT_FALSE(overlong);
    EXPECT_FALSE(chunk);
    EXPECT_FALSE(fmt);
    // Each file is only about a hundred bytes, so a request of 64 KB or more could only come from
    // believing a claimed size.
    EXPECT_LT(largestSdlRequest, size_t(1) << 16);
    // Chunks after the sound and an odd-sized chunk's pad byte are fine.
    std::vector<uint8_t> withTail = MakeWav16(22050, 1, Ramp(30));
    // The size says 3, but a pad byte keeps chunks at even offsets. Reading on without skipping it
    // would miss the format chunk.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    withTail.insert(withTail.begin() + 12, list, list + sizeof list);
    // This chunk claims far more than is there, but it follows the sound, so the file must still
    // open with all 30 frames.
    const uint8_t tail[] = {'t', 'a', 'i', 'l', 0xF0, 0xFF, 0xFF, 0xFF};
    withTail.insert(withTail.end(), tail, tail + sizeof tail);
    auto dec = OpenAudioDecoder(withTail);
    ASSERT_TRUE(dec);
    EXPECT_EQ(dec->LengthFrames(), 30);
}

TEST(AudioDecode, RefusesSoundsLongerThanTheCap) {
    // 8-bit mono at 4000 Hz: 31 minutes is 7.4 MB.
    std::vector<uint8_t> data(static_cast<size_t>(31 * 60 * 4000), 128);
    // One byte per frame at a low rate keeps the file small while its playing time passes the cap.
    // The header matches the data, so length is the only ground for refusal.
    EXPECT_FALSE(OpenAudioDecoder(MakeWav(4000, 1, 8, data)));
}

}  // namespace
