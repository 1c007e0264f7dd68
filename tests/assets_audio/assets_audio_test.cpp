// The generated sounds of the pack: every effect and track decodes with the
// game's own decoder, is neither silent nor clipped, and the music is long
// enough for the stages that jump around inside it, landing on the same music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio_decode.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(KL_BINARY_DIR) / "assets";

const char* const kEffects[] = {
    "SE/se_tan00.wav",      "SE/se_tan01.wav",   "SE/se_tan02.wav",       "SE/se_kira00.wav",   "SE/se_kira01.wav",
    "SE/se_kira02.wav",     "SE/se_shoot1.mp3",  "SE/se_enep01.wav",      "SE/se_enep02.wav",   "SE/se_damage00.wav",
    "SE/se_item00.wav",     "SE/se_item01.wav",  "SE/se_graze.wav",       "SE/se_pldead00.wav", "SE/se_border.wav",
    "SE/se_gun00.wav",      "SE/se_cat00.wav",   "SE/se_ch00.wav",        "SE/se_ex.ogg",       "SE/se_timeout.wav",
    "SE/se_green.mp3",      "SE/se_lazer00.wav", "SE/se_lazer01.wav",     "SE/se_lazer02.wav",  "SE/se_power0.wav",
    "SE/se_power1.wav",     "SE/se_powerup.wav", "SE/se_nep00.wav",       "SE/se_extend.wav",   "SE/se_slash.wav",
    "SE/se_boon00.wav",     "SE/se_don00.wav",   "SE/se_bosswarning.ogg", "SE/Se_getbomb.mp3",  "SE/se_hyper.ogg",
    "SE/se_hyperstart.ogg", "SE/se_jacs.ogg",
};

// Shortest length each track may have. Stage 1 jumps from 32..48 s to 49.9 s and
// stage 5 from 209.6..215 s to 121.7 s, so both must run past the whole window;
// the stage-clear tally lasts 11 s and should hear its fanfare once through.
struct MusicLength {
    const char* file;
    double minSeconds;
};
const MusicLength kMusic[] = {
    {"Music/title.ogg", 30},      {"Music/music1.ogg", 50.9},   {"Music/music2.ogg", 30},
    {"Music/music3.mp3", 30},     {"Music/music4.mp3", 30},     {"Music/music5.mp3", 216},
    {"Music/music6.mp3", 30},     {"Music/music1boss.mp3", 30}, {"Music/music2boss.mp3", 30},
    {"Music/music3boss.mp3", 30}, {"Music/music4boss.mp3", 30}, {"Music/music5boss.mp3", 30},
    {"Music/music6boss.mp3", 30}, {"Music/finalboss.mp3", 30},  {"Music/Stage Clear.ogg", 11},
    {"Music/staff.mp3", 30},      {"Music/ZRV.ogg", 30},
};

struct Decoded {
    int rate = 0;
    int channels = 0;
    int64_t lengthFrames = 0;
    std::vector<float> mono;  // channels averaged
};

bool Decode(const std::string& name, Decoded& out) {
    std::ifstream in(kAssets / name, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto dec = OpenAudioDecoder(std::move(bytes));
    if (!dec) return false;
    out.rate = dec->SampleRate();
    out.channels = dec->Channels();
    out.lengthFrames = dec->LengthFrames();
    std::vector<float> buf(static_cast<size_t>(4096) * static_cast<size_t>(out.channels));
    for (;;) {
        int n = dec->Read(buf.data(), 4096);
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            float s = 0;
            for (int c = 0; c < out.channels; ++c) s += buf[static_cast<size_t>(i) * out.channels + c];
            out.mono.push_back(s / static_cast<float>(out.channels));
        }
    }
    return true;
}

double Peak(const std::vector<float>& x, size_t from, size_t to) {
    double p = 0;
    for (size_t i = from; i < std::min(to, x.size()); ++i) p = std::max(p, static_cast<double>(std::fabs(x[i])));
    return p;
}

double Rms(const std::vector<float>& x, size_t from, size_t count) {
    double e = 0;
    for (size_t i = from; i < from + count; ++i) e += static_cast<double>(x[i]) * x[i];
    return std::sqrt(e / static_cast<double>(count));
}

// Mean of 8 frames: keeps the notes, drops the codec's high-frequency noise.
double Smooth(const std::vector<float>& x, size_t at) {
    double sum = 0;
    for (size_t k = 0; k < 8; ++k) sum += x[at + k];
    return sum / 8.0;
}

// Relative difference of two stretches of a track (smoothed), at the best
// alignment within a few frames, since the bar grid falls between samples.
double Mismatch(const std::vector<float>& x, size_t a, size_t b, size_t count) {
    double best = 1e9, energy = 0;
    for (size_t i = 0; i < count; ++i) energy += Smooth(x, a + i) * Smooth(x, a + i);
    for (int lag = -4; lag <= 4; ++lag) {
        double d = 0;
        for (size_t i = 0; i < count; ++i) {
            double v = Smooth(x, a + i) - Smooth(x, b + lag + i);
            d += v * v;
        }
        best = std::min(best, d);
    }
    return std::sqrt(best / energy);
}

#define REQUIRE_ASSETS()                                                       \
    do {                                                                       \
        if (!fs::is_directory(kAssets)) GTEST_SKIP() << "no generated assets"; \
    } while (0)

}  // namespace

TEST(AssetsAudio, EverySoundDecodesAudibleAndUnclipped) {
    REQUIRE_ASSETS();
    std::vector<std::string> names(std::begin(kEffects), std::end(kEffects));
    for (const MusicLength& m : kMusic) names.push_back(m.file);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Decoded d;
        ASSERT_TRUE(Decode(name, d));
        EXPECT_GE(d.channels, 1);
        EXPECT_LE(d.channels, 2);
        EXPECT_GE(d.rate, 8000);
        ASSERT_GT(d.lengthFrames, 0);
        EXPECT_EQ(int64_t(d.mono.size()), d.lengthFrames);
        double peak = Peak(d.mono, 0, d.mono.size());
        EXPECT_GT(peak, 0.2);
        EXPECT_LT(peak, 0.999);
    }
}

TEST(AssetsAudio, MusicCoversTheLoopJumps) {
    REQUIRE_ASSETS();
    for (const MusicLength& m : kMusic) {
        SCOPED_TRACE(m.file);
        Decoded d;
        ASSERT_TRUE(Decode(m.file, d));
        EXPECT_GE(double(d.lengthFrames) / d.rate, m.minSeconds);
    }
}

TEST(AssetsAudio, LoopJumpsLandOnTheSameMusic) {
    REQUIRE_ASSETS();
    struct Jump {
        const char* file;
        double from, to;
    };
    const Jump jumps[] = {{"Music/music1.ogg", 32.0, 49.9}, {"Music/music5.mp3", 209.6, 121.7}};
    for (const Jump& j : jumps) {
        SCOPED_TRACE(j.file);
        Decoded d;
        ASSERT_TRUE(Decode(j.file, d));
        size_t window = static_cast<size_t>(d.rate / 5);
        size_t from = static_cast<size_t>(j.from * d.rate), to = static_cast<size_t>(j.to * d.rate);
        ASSERT_LT(std::max(from, to) + window + 16, d.mono.size());
        EXPECT_LT(Mismatch(d.mono, from, to, window), 0.3);
    }
}

TEST(AssetsAudio, MusicLoopsWithoutAGap) {
    REQUIRE_ASSETS();
    for (const MusicLength& m : kMusic) {
        SCOPED_TRACE(m.file);
        Decoded d;
        ASSERT_TRUE(Decode(m.file, d));
        size_t tenth = static_cast<size_t>(d.rate / 10);
        ASSERT_GT(d.mono.size(), 2 * tenth);
        EXPECT_GT(Rms(d.mono, 0, tenth), 0.02);
        EXPECT_GT(Rms(d.mono, d.mono.size() - tenth, tenth), 0.02);
    }
}

// The game starts the shot sound 0.3 s into the file.
TEST(AssetsAudio, ShotSoundPlaysAfterTheSkippedStart) {
    REQUIRE_ASSETS();
    Decoded d;
    ASSERT_TRUE(Decode("SE/se_shoot1.mp3", d));
    size_t skip = static_cast<size_t>(0.3 * d.rate);
    ASSERT_GT(d.mono.size(), skip + size_t(d.rate / 20));
    EXPECT_GT(Peak(d.mono, skip, skip + size_t(d.rate / 10)), 0.3);
}
