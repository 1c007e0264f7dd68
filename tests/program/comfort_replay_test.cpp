// The display and comfort settings change what is shown, never what is
// played: recorded runs end in their recorded state with every one of them
// set away from its default.
#include <fstream>
#include <sstream>

#include "core/settings.h"
#include "support/program_harness.h"
#include "support/temp_dir.h"

namespace {

const std::string kSource = KL_SOURCE_DIR;

// The twelve settings as written on a first start (GBK names), then both sections.
const char* const SETTINGS_WITH_EVERY_CHOICE =
    "[\xB0\xB4\xBC\xFC]\r\n\xC9\xCF\xD2\xC6=38\r\n\xCF\xC2\xD2\xC6=40\r\n\xD7\xF3\xD2\xC6=37\r\n"
    "\xD3\xD2\xD2\xC6=39\r\n\xC9\xE4\xBB\xF7=90\r\n\xC1\xAC\xB7\xA2=67\r\nBomb=88\r\nHyper=16\r\n"
    "[\xD2\xF4\xC6\xB5]\r\nBGM=100\r\nSE=100\r\n"
    "[\xCF\xB5\xCD\xB3]\r\n\xD7\xD4\xB6\xAF"
    "Bomb=1\r\n\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8=1\r\n"
    "[Display]\r\nFullscreen=1\r\nScale=2\r\nVSync=1\r\nFrameCounter=1\r\n"
    "[Comfort]\r\nDimming=75\r\nHitBox=1\r\nFlashes=1\r\n";

struct Recorded {
    std::string input;
    int frames = 0;
    uint32_t seed = 0;
    std::string hash;
};

// The run's line in the list of recorded runs.
Recorded RecordedRun(const std::string& name) {
    std::ifstream in(kSource + "/tests/replays/replays.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string runName, tool, input;
        Recorded r;
        if (!(fields >> runName >> tool >> r.frames >> r.seed >> input >> r.hash) || runName != name) continue;
        r.input = kSource + "/tests/replays/" + input;
        return r;
    }
    return {};
}

std::string HashOf(const std::string& report) {
    const size_t at = report.find("StateHash=");
    return at == std::string::npos ? "" : report.substr(at + 10, report.find('\n', at) - at - 10);
}

class ComfortReplay : public ::testing::TestWithParam<const char*> {};

// menus: a Bomb's blast and the hit-box marker; stage3: the backdrop's layers
// and fog, two full-screen flashes.
TEST_P(ComfortReplay, EndsInItsRecordedState) {
    const Recorded r = RecordedRun(GetParam());
    ASSERT_FALSE(r.hash.empty()) << GetParam();
    TempDir dir;
    dir.Write(SETTINGS_FILE_NAME, SETTINGS_WITH_EVERY_CHOICE);
    ReplayOptions o;
    o.workdir = dir.path();
    o.frames = r.frames;
    o.inputFile = r.input;
    o.hasSeed = true;
    o.seed = r.seed;
    o.printState = true;
    const std::string report = RunReplayInProcess(o);
    EXPECT_EQ(HashOf(report), r.hash);
    // The choices were read, not lost on the way: both runs leave the options,
    // which writes them back as the game held them.
    EXPECT_NE(dir.Read(SETTINGS_FILE_NAME).find("[Comfort]\r\nDimming=75\r\nHitBox=1\r\nFlashes=1\r\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Recorded, ComfortReplay, ::testing::Values("menus", "stage3"));

}  // namespace
