// Playback refuses a replay it cannot repeat before anything runs, and says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/replay_file.h"
#include "engine/platform.h"
#include "shell/replay.h"
#include "support/temp_dir.h"

namespace {

// The smallest replay that playback accepts: this build's version and id and a frame count. Each
// test then spoils one thing, so a refusal has a single cause.
Replay ThisBuilds() {
    Replay r;
    r.gameVersion = GameVersion();
    r.buildId = ReplayBuildId();
    r.frames = 10;
    return r;
}

// Saves the bytes as a file and returns the reason playback gives for refusing it. Acceptance
// returns a fixed text instead, so a test that searches for a reason fails if the replay was let
// through.
std::string Refusal(const TempDir& dir, const std::vector<uint8_t>& bytes, bool allowAids = false) {
    const std::string path = dir / "r.klr";
    EXPECT_TRUE(WriteFileAtomically(path, bytes.data(), bytes.size()));
    std::string why;
    if (StartReplayPlayback(path, allowAids, why)) return "(accepted)";
    return why;
}

TEST(ReplayPlayback, RefusesAnotherBuildNamingBoth) {
    TempDir dir;
    Replay r = ThisBuilds();
    r.buildId = "000000000000";
    const std::string why = Refusal(dir, EncodeReplay(r));
    EXPECT_NE(why.find("recorded by another build"), std::string::npos) << why;
    EXPECT_NE(why.find(ReplayBuildId()), std::string::npos) << why;
}

// A stored value is a name with raw bytes. Both the name and the byte count must fit this build,
// and the message names the value at fault.
TEST(ReplayPlayback, RefusesAValueThisBuildDoesNotHave) {
    TempDir dir;
    Replay r = ThisBuilds();
    r.values = {{"NoSuchValue", {1, 2, 3, 4}}};
    EXPECT_NE(Refusal(dir, EncodeReplay(r)).find("NoSuchValue"), std::string::npos);
    r.values = {{"Score", {1, 2, 3, 4}}};  // Score has eight bytes
    EXPECT_NE(Refusal(dir, EncodeReplay(r)).find("Score"), std::string::npos);
}

TEST(ReplayPlayback, RefusesDamageAndAMissingFile) {
    TempDir dir;
    std::vector<uint8_t> bytes = EncodeReplay(ThisBuilds());
    // Only the last 3 bytes are missing, so the start of the file is still intact and the reason
    // must be the length.
    bytes.resize(bytes.size() - 3);
    EXPECT_NE(Refusal(dir, bytes).find("cut short"), std::string::npos);
    std::string why;
    EXPECT_FALSE(StartReplayPlayback(dir / "none.klr", false, why));
    EXPECT_NE(why.find("cannot read"), std::string::npos) << why;
}

// The same bytes are tried twice, and only the allowAids argument differs. The refusal points to
// the runner by name.
TEST(ReplayPlayback, TheRunnersAidIsForTheRunnerOnly) {
    TempDir dir;
    Replay r = ThisBuilds();
    r.flags = REPLAY_KEEP_LIVES;
    EXPECT_NE(Refusal(dir, EncodeReplay(r)).find("kestrelune-replay"), std::string::npos);
    EXPECT_EQ(Refusal(dir, EncodeReplay(r), true), "(accepted)");
    // Not started: the program never ran, so the playback ends here.
    ReplayShutDown();
    EXPECT_FALSE(ReplayPlaying());
    SetReplayRecording(true);
}

}  // namespace
