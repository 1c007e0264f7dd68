// The generated sounds of the pack: every effect and track the game names is
// there, decodes with the game's own decoder as stereo at 44,100 Hz, is
// neither silent nor clipped, and the music is long enough for the stages that
// jump around inside it, landing on the same music, and wraps without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio_decode.h"
#include "stages/stage_records.h"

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
    std::vector<float> side;  // half the difference of the first two channels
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
            const float* f = &buf[static_cast<size_t>(i) * out.channels];
            for (int c = 0; c < out.channels; ++c) s += f[c];
            out.mono.push_back(s / static_cast<float>(out.channels));
            out.side.push_back(out.channels > 1 ? (f[0] - f[1]) / 2 : 0.0f);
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
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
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

// Every sound file named anywhere in the game's code, in the lists above and in the pack.
TEST(AssetsAudio, EverySoundTheGameNamesIsThere) {
    REQUIRE_ASSETS();
    std::set<std::string> listed(std::begin(kEffects), std::end(kEffects));
    for (const MusicLength& m : kMusic) listed.insert(m.file);
    const std::regex literal("\"((Music|SE)/[^\"]+)\"");
    std::set<std::string> named;
    for (const char* dir : {"core", "shell", "frontend", "playfield", "enemies", "stages"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(KL_SOURCE_DIR) / dir)) {
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
                named.insert((*it)[1].str());
        }
    }
    EXPECT_GE(named.size(), 50u);  // the scan itself found the names
    for (const std::string& name : named) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(listed.count(name));
        EXPECT_TRUE(fs::is_regular_file(kAssets / name));
    }
}

// The stages' own loop jumps land on the same beat of the same music, on both sides.
TEST(AssetsAudio, LoopJumpsLandOnTheSameMusic) {
    REQUIRE_ASSETS();
    struct Jump {
        const char* file;
        const StageRecord& stage;
        double from, to;  // the jump the stage makes, in seconds
    };
    const Jump jumps[] = {{"Music/music1.ogg", STAGE1, 32.0, 49.9}, {"Music/music5.mp3", STAGE5, 209.6, 121.7}};
    for (const Jump& j : jumps) {
        SCOPED_TRACE(j.file);
        EXPECT_FLOAT_EQ(j.stage.loop.from, static_cast<float>(j.from));
        EXPECT_FLOAT_EQ(j.stage.loop.jumpTo, static_cast<float>(j.to));
        Decoded d;
        ASSERT_TRUE(Decode(j.file, d));
        size_t window = static_cast<size_t>(d.rate / 5);
        size_t from = static_cast<size_t>(j.from * d.rate), to = static_cast<size_t>(j.to * d.rate);
        ASSERT_LT(std::max(from, to) + window + 16, d.mono.size());
        std::vector<float> left(d.mono.size()), right(d.mono.size());
        for (size_t i = 0; i < d.mono.size(); ++i) {
            left[i] = d.mono[i] + d.side[i];
            right[i] = d.mono[i] - d.side[i];
        }
        EXPECT_LT(Mismatch(left, from, to, window), 0.3);
        EXPECT_LT(Mismatch(right, from, to, window), 0.3);
    }
}

// Music is stereo in earnest: the two sides differ audibly, not by codec noise.
TEST(AssetsAudio, MusicIsWide) {
    REQUIRE_ASSETS();
    for (const MusicLength& m : kMusic) {
        SCOPED_TRACE(m.file);
        Decoded d;
        ASSERT_TRUE(Decode(m.file, d));
        double side = Rms(d.side, 0, d.side.size()), mid = Rms(d.mono, 0, d.mono.size());
        EXPECT_GT(side, mid * 0.05);  // -26 dB or more
    }
}

// Looping plays the last frame then the first: the step between them is no
// bigger than the music's usual steps, so the wrap makes no click.
TEST(AssetsAudio, MusicWrapsWithoutAClick) {
    REQUIRE_ASSETS();
    for (const MusicLength& m : kMusic) {
        SCOPED_TRACE(m.file);
        Decoded d;
        ASSERT_TRUE(Decode(m.file, d));
        const std::vector<float>& x = d.mono;
        double usual = 0;
        for (size_t i = 1; i < x.size(); ++i) usual += std::fabs(x[i] - x[i - 1]);
        usual /= static_cast<double>(x.size() - 1);
        double wrap = std::fabs(x.front() - x.back());
        EXPECT_LT(wrap, 8 * usual + 0.01);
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
