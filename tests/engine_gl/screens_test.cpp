// Whole screens drawn by the windowed backend, pixel for pixel against
// reference pictures: the title, the options, a busy play scene and a Bomb.
// The references were taken before the renderer drew with one texture per
// draw, a shader per blend mode and nearest filtering of texel-for-pixel
// quads; the pictures must not have changed.
//
// The screens come from the runner and the test scene (built beside this
// program) with the resource pack of the build. What each screen is drawn
// from, the generated pictures and the frame's quads (taken from the same
// run on the headless backend), is fingerprinted in data/screens.txt: when
// the game draws something else there, the reference no longer applies and
// that screen is skipped; take new references with
//   KL_CAPTURE_SCREENS=1 xvfb-run -a build/test_engine_gl --gtest_filter='Screens.*'
// after checking the new pictures by eye.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "engine/backend.h"
#include "shell/game_state.h"
#include "tools/replay/replay.h"
#include "tools/scene/scene.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = KL_SOURCE_DIR;
const std::string kBinary = KL_BINARY_DIR;
const std::string kData = kSource + "/tests/engine_gl/data";

struct Shot {
    const char* name;
    int frame;
};

struct ToolRun {
    const char* name;
    const char* tool;
    uint32_t seed;
    std::string input;  // empty: none
    bool scene;         // the test scene's pilot plays
    int frames;
    std::vector<Shot> shots;
};

std::vector<ToolRun> Runs() {
    return {
        {"menus",
         "kestrelune-replay",
         3,
         kSource + "/tests/replays/menus.txt",
         false,
         1013,
         {{"title", 290}, {"options", 475}, {"bomb", 1012}}},
        {"scene", "kestrelune-scene", 1, "", true, 1501, {{"scene", 1500}}},
    };
}

// The frame-rate digits in the bottom-right corner follow the wall clock.
bool WallClockPixel(int x, int y) { return x >= 596 && y >= 452; }

uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}
uint64_t Fnv(uint64_t h, const std::string& bytes) { return Fnv(h, bytes.data(), bytes.size()); }

std::string Hex(uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::string FreshFolder(const std::string& what) {
    const std::string dir = ::testing::TempDir() + "kl_screens_" + std::to_string(getpid()) + "_" + what;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fs::create_symlink(kBinary + "/orvalde.dat", dir + "/orvalde.dat", ec);
    return dir;
}

// The same run on the headless backend: a fingerprint of every quad (and
// clear) of each screenshot's frame, by shot name.
std::map<std::string, std::string> QuadFingerprints(const ToolRun& run) {
    std::map<std::string, std::string> found;
    const std::string dir = FreshFolder(std::string(run.name) + "_headless");
    ResetAllGameState();
    if (run.scene) ResetScene();
    ReplayOptions o;
    o.workdir = dir;
    o.frames = run.frames;
    o.inputFile = run.input;
    o.hasSeed = true;
    o.seed = run.seed;
    o.backend = Backend::Headless;
    o.beforeFrame = [&](int frame) {
        // Before frame n + 1 the quads are those of frame n.
        for (const Shot& s : run.shots) {
            if (s.frame != frame - 1) continue;
            uint64_t h = 14695981039346656037ull;
            const int clears = headless::FrameClears();
            h = Fnv(h, &clears, sizeof clears);
            for (const hgeQuad& q : headless::FrameQuads()) {
                for (const hgeVertex& v : q.v) {
                    const float fields[5] = {v.x, v.y, v.tx, v.ty, v.z};
                    h = Fnv(Fnv(h, fields, sizeof fields), &v.col, sizeof v.col);
                }
                const uint64_t tex = q.tex;
                const int blend = q.blend;
                h = Fnv(Fnv(h, &tex, sizeof tex), &blend, sizeof blend);
            }
            found[s.name] = Hex(h);
        }
        if (run.scene) {
            ScenePilot(frame, PilotPlan{});
            SceneStep();
        }
    };
    std::ostringstream out, err;
    EXPECT_EQ(RunReplay(o, out, err), 0) << err.str();
    ResetAllGameState();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return found;
}

// The generated pictures the pack was made from, names and contents.
std::string GraphicsFingerprint() {
    const fs::path dir = kBinary + "/assets/Graphics";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return {};
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    uint64_t h = 14695981039346656037ull;
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        h = Fnv(Fnv(h, fs::relative(f, dir).string()), bytes.str());
    }
    return Hex(h);
}

std::map<std::string, std::string> ReadFingerprints() {
    std::map<std::string, std::string> values;
    std::ifstream in(kData + "/screens.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, value;
        if (fields >> key >> value) values[key] = value;
    }
    return values;
}

// Runs the tool in a fresh folder with the pack, taking the screenshots.
bool RunTool(const ToolRun& run, const std::string& shotDir) {
    const std::string dir = FreshFolder(run.name);
    std::string command = kBinary + "/" + run.tool + " --backend sdl --seed " + std::to_string(run.seed) +
                          " --workdir " + dir + " --frames " + std::to_string(run.frames);
    if (!run.input.empty()) command += " --input " + run.input;
    for (const Shot& s : run.shots)
        command += " --screenshot " + std::to_string(s.frame) + ":" + shotDir + "/" + s.name + ".png";
    command += " >/dev/null 2>&1";
    const bool ok = std::system(command.c_str()) == 0;
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ok;
}

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

Rgba Load(const std::string& path) {
    Rgba picture;
    int channels = 0;
    if (stbi_uc* p = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4)) {
        picture.pixels.assign(p, p + static_cast<size_t>(picture.width) * picture.height * 4);
        stbi_image_free(p);
    }
    return picture;
}

TEST(Screens, DrawnAsTheReferencePictures) {
    if (!fs::exists(kBinary + "/orvalde.dat") || !fs::exists(kBinary + "/kestrelune-scene"))
        GTEST_SKIP() << "needs the resource pack and the tools built";
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const bool capture = std::getenv("KL_CAPTURE_SCREENS") != nullptr;
    const std::map<std::string, std::string> expected = ReadFingerprints();
    const std::string graphics = GraphicsFingerprint();
    std::map<std::string, std::string> found{{"graphics", graphics}};
    if (!capture && (expected.count("graphics") == 0 || expected.at("graphics") != graphics))
        GTEST_SKIP() << "the game's pictures changed since the references were taken (graphics " << graphics
                     << "); take new ones as the head of this file says";

    const std::string shotDir = capture ? kData : ::testing::TempDir() + "kl_screens_" + std::to_string(getpid());
    fs::create_directories(shotDir);
    int compared = 0;
    for (const ToolRun& run : Runs()) {
        const std::map<std::string, std::string> quads = QuadFingerprints(run);
        ASSERT_TRUE(RunTool(run, shotDir)) << run.tool << " failed";
        for (const Shot& s : run.shots) {
            ASSERT_EQ(quads.count(s.name), 1u) << s.name;
            found[s.name] = quads.at(s.name);
            if (capture) continue;
            if (expected.count(s.name) == 0 || expected.at(s.name) != quads.at(s.name)) {
                std::printf("[ SKIPPED  ] %s: the game draws other quads there now (%s)\n", s.name,
                            quads.at(s.name).c_str());
                continue;
            }
            ++compared;
            const Rgba drawn = Load(shotDir + "/" + s.name + ".png");
            const Rgba reference = Load(kData + "/" + s.name + ".png");
            ASSERT_EQ(drawn.width, 640) << s.name;
            ASSERT_EQ(drawn.height, 480) << s.name;
            ASSERT_EQ(reference.width, drawn.width) << s.name;
            ASSERT_EQ(reference.height, drawn.height) << s.name;
            int differing = 0, largest = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < drawn.height; ++y)
                for (int x = 0; x < drawn.width; ++x) {
                    if (WallClockPixel(x, y)) continue;
                    const size_t i = (static_cast<size_t>(y) * drawn.width + x) * 4;
                    int worst = 0;
                    for (int c = 0; c < 3; ++c)
                        worst = std::max(worst, std::abs(drawn.pixels[i + c] - reference.pixels[i + c]));
                    if (worst == 0) continue;
                    if (differing++ == 0) firstX = x, firstY = y;
                    largest = std::max(largest, worst);
                }
            EXPECT_EQ(differing, 0) << s.name << ": " << differing << " pixels differ, by up to " << largest
                                    << " per channel, the first at (" << firstX << ", " << firstY << ")";
        }
    }
    if (capture) {
        std::ofstream out(kData + "/screens.txt");
        out << "# What the reference pictures were drawn from: the generated pictures\n"
               "# and, per screen, the frame's quads.\n";
        for (const auto& [key, value] : found) out << key << " " << value << "\n";
    } else {
        std::error_code ec;
        fs::remove_all(shotDir, ec);
        if (compared == 0) GTEST_SKIP() << "every screen draws other quads now; take new references";
    }
}

}  // namespace
