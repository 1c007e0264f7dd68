// The records table: the ten best games of each difficulty, and its file.
// Pure data and bytes; core/records.h keeps the table and reads and writes it.
//
// The file is text, one line each, every line ending in a single LF:
//   kestrelune-records 1
//   row DIFFICULTY NAME SCORE STAGE COMBO DATE REPLAY
//   ...
//   crc32 XXXXXXXX
// DIFFICULTY is the difficulty select's entry 0..2; the rows go by difficulty,
// each difficulty's best first. NAME is 1..8 of A-Z 0-9 . - (or "-" for none); SCORE, STAGE and
// COMBO are decimal without leading zeros; STAGE is the stage the game ended
// on, 1..7, or 8 for a game that reached the ending; DATE is YYYY-MM-DD;
// REPLAY is the path of the game's replay from the data folder, or "-". The
// last line is the CRC-32 (zlib's) of every byte before it, in lowercase hex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int RECORD_DIFFICULTIES = 3, RECORD_ROWS = 10, RECORD_NAME_MAX = 8;
constexpr int RECORD_STAGE_CLEARED = 8;  // the game reached the ending
constexpr int RECORDS_FORMAT_VERSION = 1;
constexpr size_t RECORDS_MAX_BYTES = 64 * 1024;

struct RecordRow {
    char name[RECORD_NAME_MAX + 1];
    int64_t score;
    int32_t stage;  // 1..7, or RECORD_STAGE_CLEARED
    int32_t maxCombo;
    char date[11];    // YYYY-MM-DD
    char replay[96];  // empty: none
};

struct RecordTable {
    RecordRow rows[RECORD_DIFFICULTIES][RECORD_ROWS];
    int32_t count[RECORD_DIFFICULTIES];
};

// The letters a name may hold, in the order the menu keys step through them.
extern const char RECORD_NAME_LETTERS[];
bool RecordNameLetter(char c);

std::string EncodeRecords(const RecordTable& table);
// False with the reason (cut short, not a records file, unknown version, bad
// checksum, a bad line) in why; the table is then empty.
bool DecodeRecords(const uint8_t* data, size_t size, RecordTable& table, std::string& why);

// The row a game of this score would take, or -1 when it does not enter (no
// score, or ten better or equal games: an earlier game stays above a tie).
int RecordRank(const RecordTable& table, int difficulty, int64_t score);
// Puts the row in its place, the last row falling off a full table; returns
// where it went, or -1.
int InsertRecord(RecordTable& table, int difficulty, const RecordRow& row);
