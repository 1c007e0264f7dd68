// Whole screens drawn by the windowed backend, pixel for pixel against
// reference pictures: the title, the options, a busy play scene and a Bomb.
// The references were taken before the renderer drew with one texture per
// draw, a shader per blend mode and nearest filtering of texel-for-pixel
// quads; the pictures must not have changed.
//
// The screens come from the runner and the test scene (built beside this
// program) with the resource pack of the build. When the game's pictures or
// its play have changed since the references were taken (the fingerprint in
// data/screens.txt), the test skips; take new references with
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
    std::string command;  // the tool and its options, without workdir and screenshots
    int frames;
    std::vector<Shot> shots;
};

std::vector<ToolRun> Runs() {
    return {
        {"menus",
         kBinary + "/kestrelune-replay --seed 3 --input " + kSource + "/tests/replays/menus.txt",
         1013,
         {{"title", 290}, {"options", 475}, {"bomb", 1012}}},
        {"scene", kBinary + "/kestrelune-scene --seed 1", 1501, {{"scene", 1500}}},
    };
}

// The frame-rate digits in the bottom-right corner follow the wall clock.
bool WallClockPixel(int x, int y) { return x >= 596 && y >= 452; }

uint64_t Fnv(uint64_t h, const std::string& bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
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
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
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

// Runs the tool in a fresh folder with the pack; the StateHash it ends on.
std::string RunTool(const ToolRun& run, const std::string& shotDir) {
    const std::string dir = ::testing::TempDir() + "kl_screens_" + std::to_string(getpid()) + "_" + run.name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fs::create_symlink(kBinary + "/orvalde.dat", dir + "/orvalde.dat", ec);
    std::string command = run.command + " --backend sdl --state --workdir " + dir + " --frames " +
                          std::to_string(run.frames);
    for (const Shot& s : run.shots)
        command += " --screenshot " + std::to_string(s.frame) + ":" + shotDir + "/" + s.name + ".png";
    command += " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        if (pclose(pipe) != 0) out.clear();
    }
    fs::remove_all(dir, ec);
    const size_t at = out.find("StateHash=");
    return at == std::string::npos ? std::string() : out.substr(at + 10, 16);
}

struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

Rgba Load(const std::string& path) {
    Rgba picture;
    int channels = 0;
    if (stbi_uc* p = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4)) {
        picture.pixels.assign(p, p + size_t(picture.width) * picture.height * 4);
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
    for (const ToolRun& run : Runs()) {
        const std::string state = RunTool(run, shotDir);
        ASSERT_FALSE(state.empty()) << run.command << " failed";
        found[run.name] = state;
        if (capture) continue;
        if (expected.count(run.name) == 0 || expected.at(run.name) != state) {
            std::printf("[ SKIPPED  ] %s: play changed since the references were taken (state %s)\n", run.name,
                        state.c_str());
            continue;
        }
        for (const Shot& s : run.shots) {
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
                    const size_t i = (size_t(y) * drawn.width + x) * 4;
                    int worst = 0;
                    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(drawn.pixels[i + c] - reference.pixels[i + c]));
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
               "# and the StateHash each run ended on.\n";
        for (const auto& [key, value] : found) out << key << " " << value << "\n";
    } else {
        std::error_code ec;
        fs::remove_all(shotDir, ec);
    }
}

}  // namespace
