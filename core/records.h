// The records: the table kept in records.dat beside the settings, the game
// that has just earned a row, the name being entered for it, and the
// records screen's choices. None of it is in the game's digest or a replay:
// the table is the player's, not the simulation's.
#pragma once

#include <cstdint>

#include "core/records_format.h"
#include "core/state_vars.h"

constexpr const char* RECORDS_FILE_NAME = "records.dat";
// Replays of games in the table, which pruning never touches.
constexpr const char* KEPT_REPLAY_FOLDER = "replays/kept";

// A game that ended well enough for the table, waiting for its name.
struct PendingRecord {
    bool waiting;
    int32_t difficulty;
    RecordRow row;
};

// The name entry: the letters so far and the position of the cursor, which
// may stand on END past the eighth letter.
struct NameEntry {
    char letters[RECORD_NAME_MAX + 1];
    int32_t length;
    int32_t cursor;
    uint8_t keysHeld[8];  // the typing keys down last frame (bit per key)
};
constexpr int NAME_ENTRY_END = RECORD_NAME_MAX;

// What the records screen says once: a damaged file set aside, or a replay
// that cannot be played.
struct RecordsNoticeText {
    char text[200];
};

// clang-format off
#define RECORDS_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                                        \
    QUIET(RecordTable, Records, {})                                                             \
    QUIET(PendingRecord, RecordPending, {})                                                     \
    QUIET(NameEntry, RecordName, {})                                                            \
    QUIET(int, RecordsDifficulty, 1)  /* the difficulty the records screen shows */             \
    QUIET(int, RecordsCursor, 0)      /* its selected row */                                    \
    QUIET(int, RecordsHighlight, -1)  /* the row just entered, in RecordsDifficulty */          \
    QUIET(RecordsNoticeText, RecordsNotice, {})                                                 \
    QUIET(float, RecordsLift, 0.0f)   /* how far the title's logo art is lifted for these screens */ \
    QUIET(bool, RecordsKeepFile, false) /* a damaged file could not be set aside: never written over */
// clang-format on
KL_DECLARE_STATE(RecordsState, RECORDS_STATE)

// Reads records.dat. A missing file is an empty table; a damaged one is
// renamed aside (records.dat.damaged, or .damaged-2 and on: an earlier one is
// never replaced), named in the log and in the notice, and the table starts
// empty. One that cannot be moved is never written over in this run.
void LoadRecords();
bool SaveRecords();
// The best score of a difficulty entry (0..2), 0 with no rows.
int64_t RecordsBest(int difficulty);
// A full game ended with this score on this stage (8: the ending). When it
// enters the table, the game waits for its name. recorded: its replay was
// recorded without the runner's aids; a game that was not never enters.
void NoteFullGameEnded(bool recorded, int difficulty, int64_t score, int stage, int maxCombo);
// The replay of the game waiting for its name was saved to this file.
void NotePendingReplay(const char* path);
// The name is entered: the row goes into the table, which is saved; its replay
// is moved among the kept ones. Returns the row's place, -1 when none.
int CommitPendingRecord();
void SetRecordsNotice(const char* text);
