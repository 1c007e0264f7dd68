// The replay file: what is written reads back the same, and every damage is
// refused with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/replay_file.h"

namespace {

// Gives the fields differing values, several of them too large for a narrower type: the high score
// does not fit in 32 bits, and frame 70000 does not fit in 16. Two events share frame 1, so their
// order must survive too. A field that is cut or swapped with another then shows in the
// comparison.
Replay Sample() {
    Replay r;
    r.gameVersion = "1.0.0";
    r.buildId = "0123456789ab";
    r.seed = 12345;
    r.difficulty = 2;
    r.ship = 3;
    r.startStage = 4;
    r.flags = REPLAY_PRACTICE | REPLAY_AT_BOSS;
    r.autoBomb = 1;
    r.startHiScore = 9876543210LL;
    r.values = {{"Score", {1, 2, 3, 4, 5, 6, 7, 8}}, {"MenuCursor", {2, 0, 0, 0}}};
    r.events = {{1, ReplayEventKind::KeyDown, 90},    {1, ReplayEventKind::KeyDown, 38},
                {200, ReplayEventKind::KeyUp, 90},    {201, ReplayEventKind::FocusLost, 0},
                {300, ReplayEventKind::FocusBack, 0}, {70000, ReplayEventKind::Seed, 0xDEADBEEF}};
    r.checks = {{300, 0x1122334455667788ull}, {600, 42}};
    // One more than the frame of the last event, 70000, so that event still lies within the
    // replay.
    r.frames = 70001;
    r.endHash = 0xFEDCBA9876543210ull;
    return r;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const std::vector<uint8_t> bytes = EncodeReplay(Sample());
    Replay back;
    std::string why;
    ASSERT_TRUE(DecodeReplay(bytes.data(), bytes.size(), back, why)) << why;
    const Replay r = Sample();
    EXPECT_EQ(back.gameVersion, r.gameVersion);
    EXPECT_EQ(back.buildId, r.buildId);
    EXPECT_EQ(back.seed, 12345u);
    EXPECT_EQ(back.difficulty, 2);
    EXPECT_EQ(back.ship, 3);
    EXPECT_EQ(back.startStage, 4);
    EXPECT_EQ(back.flags, REPLAY_PRACTICE | REPLAY_AT_BOSS);
    EXPECT_EQ(back.autoBomb, 1);
    EXPECT_EQ(back.startHiScore, 9876543210LL);
    // The sizes are asserted, not just expected, because the lines after them index into the
    // lists.
    ASSERT_EQ(back.values.size(), 2u);
    EXPECT_EQ(back.values[1].name, "MenuCursor");
    EXPECT_EQ(back.values[0].bytes, r.values[0].bytes);
    ASSERT_EQ(back.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(back.events[i].frame, r.events[i].frame);
        EXPECT_EQ(back.events[i].kind, r.events[i].kind);
        EXPECT_EQ(back.events[i].value, r.events[i].value);
    }
    ASSERT_EQ(back.checks.size(), 2u);
    EXPECT_EQ(back.checks[0].hash, 0x1122334455667788ull);
    EXPECT_EQ(back.frames, 70001u);
    EXPECT_EQ(back.endHash, 0xFEDCBA9876543210ull);
    // Also covers what is not compared one by one above, such as the name of the first value and
    // the frame numbers of the checks.
    EXPECT_EQ(EncodeReplay(back), bytes);
}

TEST(ReplayFile, EveryCutIsRefusedAsCutShort) {
    const std::vector<uint8_t> bytes = EncodeReplay(Sample());
    // Tries each length from nothing up to one byte short of the whole file.
    for (size_t size = 0; size < bytes.size(); ++size) {
        Replay r;
        std::string why;
        ASSERT_FALSE(DecodeReplay(bytes.data(), size, r, why)) << size;
        // The reason depends on where the cut falls. Below 8 bytes the opening bytes are
        // incomplete, so the file may not be recognised at all; a longer cut may be noticed by its
        // length or by its checksum.
        const bool named = why.find("cut short") != std::string::npos ||
                           (size < 8 && why == "not a Kestrelune replay") || why.find("checksum") != std::string::npos;
        EXPECT_TRUE(named) << size << ": " << why;
    }
}

TEST(ReplayFile, EveryChangedByteIsRefusedWithAReason) {
    const std::vector<uint8_t> good = EncodeReplay(Sample());
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<uint8_t> bytes = good;
        // XOR with a value other than zero changes any byte: 0x00 becomes 0x5A and 0x01 becomes
        // 0x5B. No position can slip through unchanged.
        bytes[at] ^= 0x5A;
        Replay r;
        std::string why;
        EXPECT_FALSE(DecodeReplay(bytes.data(), bytes.size(), r, why)) << at;
        EXPECT_FALSE(why.empty()) << at;
    }
}

// The damage function takes its bytes by value, so each case spoils a copy and the good file stays
// whole for the next. A plain function pointer is enough, as the lambdas capture nothing.
struct Refusal {
    const char* what;
    std::vector<uint8_t> (*damage)(std::vector<uint8_t>);
    const char* reason;
};

const Refusal REFUSALS[] = {
    {"another file",
     [](std::vector<uint8_t> b) {
         b[0] = 'P';
         return b;
     },
     "not a Kestrelune replay"},
    {"a later format",
     [](std::vector<uint8_t> b) {
         // Byte 8 is where the format version starts, right after the eight opening bytes.
         b[8] = 2;
         return b;
     },
     "replay format version 2, this build reads version 1"},
    {"bytes after the end",
     [](std::vector<uint8_t> b) {
         b.push_back(0);
         return b;
     },
     "bytes after its end"},
    {"a changed input event",
     [](std::vector<uint8_t> b) {
         // Counted from the end of the file. A change to the sample, or to what the format writes
         // last, can move this offset onto another field.
         b[b.size() - 60] ^= 1;
         return b;
     },
     "checksum"},
};

TEST(ReplayFile, RefusalsNameWhy) {
    const std::vector<uint8_t> good = EncodeReplay(Sample());
    for (const Refusal& c : REFUSALS) {
        const std::vector<uint8_t> bytes = c.damage(good);
        Replay r;
        std::string why;
        EXPECT_FALSE(DecodeReplay(bytes.data(), bytes.size(), r, why)) << c.what;
        // The reason may stand anywhere in the message, so the wording around it is free to
        // change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

}  // namespace
