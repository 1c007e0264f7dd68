// Keeping the records table: reading and setting aside, saving, and the row a
// finished game earns.
#include "core/records.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform.h"

KL_DEFINE_STATE(RecordsState, RECORDS_STATE)

namespace {

// Cuts the text to fit and terminates it; the "%s" keeps percent signs in the text from being read
// as formats.
void CopyText(char* out, size_t size, const std::string& text) { std::snprintf(out, size, "%s", text.c_str()); }

// The first free name beside the file for a damaged copy.
std::string AsideName() {
    const std::string base = std::string(RECORDS_FILE_NAME) + ".damaged";
    std::string name = base;
    // Tries .damaged, .damaged-2, .damaged-3 and so on, giving up after -9999.
    for (int n = 2; FileExists(name.c_str()) && n < 10000; ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Today as YYYY-MM-DD, from the stamp YYYYMMDD-HHMMSS.
std::string Today() {
    const std::string stamp = LocalTimeStamp();
    // The fallback keeps the ten-character digit shape DecodeRecords demands, so the row still
    // reads back.
    if (stamp.size() < 8) return "0000-00-00";
    return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2);
}

}  // namespace

void SetRecordsNotice(const char* text) { CopyText(RecordsNotice.text, sizeof RecordsNotice.text, text); }

void LoadRecords() {
    Records = RecordTable{};
    RecordsKeepFile = false;
    if (!FileExists(RECORDS_FILE_NAME)) return;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(RECORDS_FILE_NAME, bytes, RECORDS_MAX_BYTES))
        why = "unreadable (not a file, or over 64 KiB)";
    else if (DecodeRecords(bytes.data(), bytes.size(), Records, why))
        return;
    // Both failures arrive here, an unreadable file and one that does not decode; only a good
    // table returned above.
    Records = RecordTable{};
    const std::string aside = AsideName();
    const bool moved = MoveFileNoReplace(RECORDS_FILE_NAME, aside);
    // Makes SaveRecords refuse, so the unmoved file is not overwritten.
    RecordsKeepFile = !moved;
    std::string text = std::string("The records file is ") + why + ": ";
    text += moved ? "kept as " + aside + ", the table starts empty"
                  : "it cannot be moved aside, so it is left as it is and no record is saved";
    PlatformLog("%s", text.c_str());
    SetRecordsNotice(text.c_str());
}

bool SaveRecords() {
    if (RecordsKeepFile) {
        PlatformLog("%s is damaged and could not be set aside: the new record is not saved", RECORDS_FILE_NAME);
        return false;
    }
    const std::string text = EncodeRecords(Records);
    if (WriteFileAtomically(RECORDS_FILE_NAME, reinterpret_cast<const uint8_t*>(text.data()), text.size())) return true;
    PlatformLog("%s could not be written", RECORDS_FILE_NAME);
    SetRecordsNotice("The records could not be saved");
    return false;
}

int64_t RecordsBest(int difficulty) {
    if (difficulty < 0 || difficulty >= RECORD_DIFFICULTIES || Records.count[difficulty] == 0) return 0;
    // Rows are kept best first.
    return Records.rows[difficulty][0].score;
}

void NoteFullGameEnded(bool recorded, int difficulty, int64_t score, int stage, int maxCombo) {
    // Drops an earlier game still waiting, even when this one earns no row.
    RecordPending = PendingRecord{};
    if (!recorded || RecordRank(Records, difficulty, score) < 0) return;
    RecordPending.waiting = true;
    RecordPending.difficulty = difficulty;
    RecordRow& row = RecordPending.row;
    row.score = score;
    // Out-of-range stages become 1 and negative combos 0, because ReadRow refuses such values and
    // one refused row rejects the whole file.
    row.stage = stage >= 1 && stage <= RECORD_STAGE_CLEARED ? stage : 1;
    row.maxCombo = maxCombo > 0 ? maxCombo : 0;
    CopyText(row.date, sizeof row.date, Today());
    RecordName = NameEntry{};
}

void NotePendingReplay(const char* path) {
    CopyText(RecordPending.row.replay, sizeof RecordPending.row.replay, path ? path : "");
}

int CommitPendingRecord() {
    if (!RecordPending.waiting) return -1;
    // Cleared before the work, so a second call returns -1 and the row cannot go in twice.
    RecordPending.waiting = false;
    RecordRow row = RecordPending.row;
    std::memcpy(row.name, RecordName.letters, sizeof row.name);
    row.name[RECORD_NAME_MAX] = 0;
    // The replay joins the kept ones, which are never pruned.
    const std::string from = row.replay;
    if (!from.empty()) {
        // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is used;
        // "replays/x" becomes "replays/kept/x".
        const size_t slash = from.rfind('/');
        const std::string kept = std::string(KEPT_REPLAY_FOLDER) + "/" + from.substr(slash + 1);
        if (MakeFolder(KEPT_REPLAY_FOLDER) && MoveFileNoReplace(from, kept)) {
            CopyText(row.replay, sizeof row.replay, kept);
        } else {
            PlatformLog("The replay %s could not be kept as %s", from.c_str(), kept.c_str());
            // After a failed move the row keeps the old path while that file still exists, and
            // otherwise has no replay.
            if (!FileExists(from.c_str())) row.replay[0] = 0;
        }
    }
    const int d = RecordPending.difficulty;
    // The rank is worked out afresh here; -1 leaves the table unsaved, no row highlighted and the
    // cursor on the first row.
    const int rank = InsertRecord(Records, d, row);
    if (rank >= 0) SaveRecords();
    RecordsDifficulty = d;
    RecordsHighlight = rank;
    RecordsCursor = rank >= 0 ? rank : 0;
    return rank;
}
