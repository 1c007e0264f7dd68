// The replay file: what a game started with, the input it read frame by
// frame as change events, and state hashes to check a playback against.
// Pure data and bytes; the shell records and plays (shell/replay.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t REPLAY_FORMAT_VERSION = 1;
// One periodic hash every this many frames, besides the one at the end.
constexpr int REPLAY_CHECK_PERIOD = 300;

constexpr uint8_t REPLAY_PRACTICE = 1, REPLAY_AT_BOSS = 2;
// Made by the runner with its keep-lives aid: only the runner plays it.
constexpr uint8_t REPLAY_KEEP_LIVES = 4;

// A value of the game's state as it stood when the game began, by name.
struct ReplayValue {
    std::string name;
    std::vector<uint8_t> bytes;
};

enum class ReplayEventKind : uint8_t { KeyDown = 0, KeyUp = 1, FocusLost = 2, FocusBack = 3, Seed = 4 };
struct ReplayEvent {
    uint32_t frame;  // 1 the first frame after the game began
    ReplayEventKind kind;
    uint32_t value;  // the key, or the seed
};

struct ReplayCheck {
    uint32_t frame;
    uint64_t hash;
};

struct Replay {
    std::string gameVersion;
    std::string buildId;
    uint32_t seed = 0;
    uint8_t difficulty = 0;  // the difficulty select's entry, 0..2
    uint8_t ship = 1;        // 1..3
    uint8_t startStage = 1;
    uint8_t flags = 0;  // REPLAY_*
    uint8_t autoBomb = 0;
    int64_t startHiScore = 0;
    std::vector<ReplayValue> values;
    std::vector<ReplayEvent> events;  // in frame order
    std::vector<ReplayCheck> checks;  // in frame order
    uint32_t frames = 0;              // frames played
    uint64_t endHash = 0;
};

std::vector<uint8_t> EncodeReplay(const Replay& replay);
// False with the reason (cut short, not a replay, unknown version, damaged)
// in why; the result is then unusable.
bool DecodeReplay(const uint8_t* data, size_t size, Replay& replay, std::string& why);
