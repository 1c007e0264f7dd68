// Whole files the game keeps: an atomic write leaves the old file or the new
// one, never a torn one, even when the writer is killed with SIGKILL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/crash_kit.h"
#include "engine/platform.h"
#include "support/temp_dir.h"

namespace {

std::vector<uint8_t> Pattern(uint8_t fill, size_t size) { return std::vector<uint8_t>(size, fill); }

TEST(AtomicFile, WritesAndReadsBack) {
    TempDir dir;
    const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255};
    ASSERT_TRUE(WriteFileAtomically(dir / "f", bytes.data(), bytes.size()));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(dir / "f", back, 100));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(ReadWholeFile(dir / "f", back, 4));     // over the limit
    EXPECT_FALSE(ReadWholeFile(dir.path(), back, 100));  // a folder
    EXPECT_EQ(ListFolderFiles(dir.path()), std::vector<std::string>{"f"});
}

TEST(AtomicFile, NoFolderFailsAndLeavesNothing) {
    TempDir dir;
    const std::vector<uint8_t> bytes = {1};
    EXPECT_FALSE(WriteFileAtomically(dir / "missing/f", bytes.data(), bytes.size()));
    EXPECT_TRUE(ListFolderFiles(dir.path()).empty());
}

// More kills: KL_KILL_COUNT=300 ./build/test_engine --gtest_filter='AtomicFile.*'
TEST(AtomicFile, KillDuringWritesLeavesOldOrNew) {
    TempDir dir;
    const std::string path = dir / "records.dat";
    // Large enough that a kill often lands inside a write.
    const std::vector<uint8_t> a = Pattern('a', 256 * 1024), b = Pattern('b', 300 * 1024);
    ASSERT_TRUE(WriteFileAtomically(path, a.data(), a.size()));
    const int kills = crash_kit::KillCount(30);
    int torn = 0;
    crash_kit::KillLoop(
        kills, 20000,
        [&] {
            for (int n = 0;; ++n) {
                const std::vector<uint8_t>& v = n % 2 ? a : b;
                WriteFileAtomically(path, v.data(), v.size());
            }
        },
        [&](int) {
            std::vector<uint8_t> now;
            if (!ReadWholeFile(path, now, 1 << 20) || (now != a && now != b)) ++torn;
        });
    EXPECT_EQ(torn, 0);
}

}  // namespace
