// The records table: its file read back exactly, damaged files refused and
// set aside, never lost; the order of the rows; a save cut by SIGKILL.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "engine/platform.h"
#include "support/crash_kit.h"
#include "support/temp_dir.h"

namespace {

// Starts from zeroed storage and copies each text with snprintf, so a text too long for its field
// is cut and still ends in a NUL. The date is fixed, so the encoded text depends only on the
// arguments.
RecordRow Row(const char* name, int64_t score, int stage = 1, int combo = 0, const char* replay = "") {
    RecordRow r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.score = score;
    r.stage = stage;
    r.maxCombo = combo;
    std::snprintf(r.date, sizeof r.date, "2026-12-18");
    std::snprintf(r.replay, sizeof r.replay, "%s", replay);
    return r;
}

// Lists one difficulty from the top row down. A space follows each name, the last one too, which
// is why the expected strings end in a space, as in "B E A C ".
std::string Names(const RecordTable& t, int d) {
    std::string out;
    for (int i = 0; i < t.count[d]; ++i) out += std::string(t.rows[d][i].name) + " ";
    return out;
}

// Opened in binary so that the bytes come back exactly as stored, which the byte-for-byte
// comparisons need. A fixture that cannot be opened gives an empty string here, not a failure, so
// a wrong file name shows up only in the test that uses it.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(KL_SOURCE_DIR) + "/tests/fuzz/records/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The lines with their checksum line after them, as the format describes.
std::string Signed(const std::string& body) {
    // "crc32 ", eight hex digits, the newline and the NUL take 16 bytes, so the line fits. The
    // %08x keeps leading zeros, so the checksum has the same width whatever its value.
    char line[24];
    std::snprintf(line, sizeof line, "crc32 %08x\n",
                  static_cast<unsigned>(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    return body + line;
}

bool Decode(const std::string& bytes, RecordTable& t, std::string& why) {
    return DecodeRecords(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), t, why);
}

TEST(RecordsFile, WritesTheDocumentedLinesAndReadsThemBack) {
    RecordTable t{};
    t.rows[1][0] = Row("ACE", 120, 2, 7, "replays/kept/a.klr");
    t.count[1] = 1;
    // The empty name and empty replay are the point of this row: both are written as "-", so that
    // a line keeps the same number of fields.
    t.rows[2][0] = Row("", 5, RECORD_STAGE_CLEARED, 0);
    // Copies ten characters without a NUL. The date that Row wrote has the same length, so its
    // terminator is still in place behind the new text.
    std::memcpy(t.rows[2][0].date, "2026-01-02", 10);
    t.count[2] = 1;
    const std::string text = EncodeRecords(t);
    // The checksum is zlib's CRC-32 of the lines above it.
    EXPECT_EQ(text,
              "kestrelune-records 1\n"
              "row 1 ACE 120 2 7 2026-12-18 replays/kept/a.klr\n"
              "row 2 - 5 8 0 2026-01-02 -\n"
              "crc32 cb5e5676\n");
    RecordTable back;
    std::string why;
    ASSERT_TRUE(Decode(text, back, why)) << why;
    // Encoding the decoded table again compares all written fields in one step.
    EXPECT_EQ(EncodeRecords(back), text);
    EXPECT_STREQ(back.rows[1][0].replay, "replays/kept/a.klr");
    // The dash in the file must come back as an empty name, not as a player called "-".
    EXPECT_EQ(back.rows[2][0].name[0], 0);

    // The screenshot fixture: five rows on NORMAL, a tie kept in file order.
    ASSERT_TRUE(Decode(Fixture("table.dat"), back, why)) << why;
    EXPECT_EQ(back.count[0], 2);
    EXPECT_EQ(back.count[1], 5);
    EXPECT_EQ(back.count[2], 1);
    // A table has just one written form, so a file that was accepted is written back without a
    // byte changed.
    EXPECT_EQ(EncodeRecords(back), Fixture("table.dat"));
}

TEST(RecordsFile, RefusesDamagedFilesWithTheReason) {
    const std::string good = Fixture("table.dat");
    // Each reason is only the start of the expected message. The last case drops the fixture's own
    // checksum line and signs the rest again with Signed; otherwise a checksum that does not fit
    // could be reported before the order of the rows is looked at.
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"hello\n", "not a records file"},
        {Fixture("garbage.dat"), "not a records file"},
        {Fixture("cut.dat"), "cut short"},
        {good.substr(0, good.size() - 1), "cut short"},
        {Fixture("badcrc.dat"), "damaged (its checksum"},
        {Fixture("version2.dat"), "of an unknown version 2"},
        {Fixture("order.dat"), "damaged at line 3: rows out of order"},
        // Difficulties go in order, so that a file read back writes the same bytes.
        {Signed(Fixture("regressions/difficulties_mixed.dat")
                    .substr(0, Fixture("regressions/difficulties_mixed.dat").rfind("crc32"))),
         "damaged at line 7: rows out of order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        RecordTable t;
        // A leftover count of 3 stands in for an earlier table. The sum of zero below then proves
        // that a refused file empties the table instead of leaving old rows counted.
        t.count[1] = 3;
        std::string why;
        EXPECT_FALSE(Decode(c.bytes, t, why));
        // Searching backwards from position 0 can match only at position 0, so this tests for a
        // prefix and lets the message go on with details of its own.
        EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
        EXPECT_EQ(t.count[0] + t.count[1] + t.count[2], 0);
    }
}

TEST(RecordsFile, BadRowsAreRefused) {
    // Each row below is wrong in one field; the file around it is well signed.
    const char* rows[] = {
        "row 3 A 5 1 0 2026-01-01 -",    // no such difficulty
        "row 1 ace 5 1 0 2026-01-01 -",  // lowercase name
        "row 1 NINELETTR 5 1 0 2026-01-01 -",
        "row 1 A 05 1 0 2026-01-01 -",  // leading zero
        "row 1 A 0 1 0 2026-01-01 -",   // no score
        "row 1 A 5 9 0 2026-01-01 -",   // no stage 9
        "row 1 A 5 1 0 2026-1-01 -",          "row 1 A 5 1 0 2026-01-01 /etc/passwd",
        "row 1 A 5 1 0 2026-01-01 ../x.klr",
        "row 1 A 5 1 0 2026-01-01  -",  // two spaces
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        RecordTable t{};
        std::string why;
        EXPECT_FALSE(Decode(Signed(std::string("kestrelune-records 1\n") + row + "\n"), t, why));
        EXPECT_EQ(why.rfind("damaged at line 2", 0), 0u) << why;
    }
}

TEST(RecordsTable, InsertsInScoreOrderKeepingEarlierGamesAboveTiesAndTenRows) {
    RecordTable t{};
    struct Step {
        const char* name;
        int64_t score;
        int expectedRank;
    } steps[] = {
        {"A", 500, 0}, {"B", 900, 0}, {"C", 500, 2},  // a tie goes below the earlier game
        {"D", 0, -1},                                 // no score, no row
        {"E", 700, 1},
    };
    // The ranks count from 0 at the moment of insertion. C with 500 meets B 900 and A 500 and goes
    // below both, at 2; E with 700 then fits between B and A, at 1, and pushes A and C down.
    for (const Step& s : steps) EXPECT_EQ(InsertRecord(t, 1, Row(s.name, s.score)), s.expectedRank) << s.name;
    EXPECT_EQ(Names(t, 1), "B E A C ");
    EXPECT_EQ(t.count[0] + t.count[2], 0);  // each difficulty has its own table

    // Four rows are there already, so six more fill the table to its ten exactly. All six tie at
    // 100 and line up at the bottom.
    for (int i = 0; i < 6; ++i) InsertRecord(t, 1, Row("F", 100));
    EXPECT_EQ(t.count[1], 10);
    EXPECT_EQ(RecordRank(t, 1, 100), -1);  // a tie with the last row of a full table stays out
    EXPECT_EQ(InsertRecord(t, 1, Row("G", 50)), -1);
    // 800 goes below B with 900 and above E with 700. The table was full, so the last F falls off:
    // six were put in and five are left in the list below.
    EXPECT_EQ(InsertRecord(t, 1, Row("H", 800)), 1);
    EXPECT_EQ(t.count[1], 10);
    EXPECT_EQ(Names(t, 1), "B H E A C F F F F F ");
    // In an empty table even a score of 1 takes the top place, whatever the other difficulties
    // hold.
    EXPECT_EQ(RecordRank(t, 0, 1), 0);
}

// Runs each test inside its own temporary folder, because the records file is opened by a relative
// name. The folder is declared before the change of directory, which needs its path; members are
// destroyed in reverse, so the change of directory ends first.
class RecordsFolder : public ::testing::Test {
protected:
    TempDir dir;
    ScopedChdir inside{dir.path()};
    void SetUp() override {
        Records = RecordTable{};
        RecordsNotice = RecordsNoticeText{};
    }
    // The tables and flags are globals. A pending record or a set RecordsKeepFile left behind by
    // one test would change what the next one loads or saves.
    void TearDown() override {
        Records = RecordTable{};
        RecordsNotice = RecordsNoticeText{};
        RecordPending = PendingRecord{};
        RecordsKeepFile = false;
    }
};

TEST_F(RecordsFolder, ADamagedFileIsSetAsideKeptAndReportedNeverOverwritten) {
    const std::string first = Fixture("badcrc.dat"), second = Fixture("cut.dat");
    dir.Write(RECORDS_FILE_NAME, first);
    LoadRecords();
    EXPECT_EQ(Records.count[1], 0);
    // Setting aside is a move: the normal name is free afterwards, and the bytes live on under the
    // new one.
    EXPECT_FALSE(std::filesystem::exists(dir / RECORDS_FILE_NAME));
    EXPECT_EQ(dir.Read("records.dat.damaged"), first);
    EXPECT_NE(std::string(RecordsNotice.text).find("records.dat.damaged"), std::string::npos) << RecordsNotice.text;

    // A second damaged file goes beside the first.
    dir.Write(RECORDS_FILE_NAME, second);
    LoadRecords();
    EXPECT_EQ(dir.Read("records.dat.damaged"), first);
    // The name was taken, so the second file gets a number. Reusing the plain name would have
    // destroyed the first damaged file.
    EXPECT_EQ(dir.Read("records.dat.damaged-2"), second);

    // A missing file is simply an empty table, with nothing to report.
    RecordsNotice = RecordsNoticeText{};
    // The load before this one moved the damaged file away, so nothing is left under the normal
    // name. The notice was cleared first, as the old text would otherwise still be there.
    LoadRecords();
    EXPECT_EQ(RecordsNotice.text[0], 0);
}

TEST_F(RecordsFolder, ADamagedFileThatCannotBeMovedIsNeverWrittenOver) {
    const std::string damaged = Fixture("badcrc.dat");
    dir.Write(RECORDS_FILE_NAME, damaged);
    // A folder the player may read but not change.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    // Run without privileges because root ignores permission bits and could move the file anyway.
    // The returned number tells the outcomes apart: 1 for a load that did not mark the file to be
    // kept or that took rows from it, 2 for a save that went through, 0 for the wanted refusal.
    const int code = crash_kit::RunUnprivileged([] {
        LoadRecords();
        if (!RecordsKeepFile || Records.count[1] != 0) return 1;
        // Gives the save a real row to write, so that its refusal comes from the mark set by the
        // load and not from an empty table.
        InsertRecord(Records, 1, Row("NEW", 10));
        return SaveRecords() ? 2 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Read(RECORDS_FILE_NAME), damaged);
}

TEST_F(RecordsFolder, AGameThatEntersIsSavedWithItsReplayKept) {
    std::filesystem::create_directories(dir / "replays");
    dir.Write("replays/20261218-101010-d1s1.klr", "replay");
    NoteFullGameEnded(true, 1, 4321, 5, 77);
    ASSERT_TRUE(RecordPending.waiting);
    // The replay is named after the game has ended and before the commit. The commit then moves
    // the file into replays/kept and stores the new path in the row, as the checks below show.
    NotePendingReplay("replays/20261218-101010-d1s1.klr");
    // Four bytes, so that the NUL after the three letters is copied as well.
    std::memcpy(RecordName.letters, "ZED", 4);
    EXPECT_EQ(CommitPendingRecord(), 0);
    EXPECT_EQ(dir.Read("replays/kept/20261218-101010-d1s1.klr"), "replay");
    EXPECT_FALSE(std::filesystem::exists(dir / "replays/20261218-101010-d1s1.klr"));

    // Empties the table in memory, so that everything checked from here on has come from the saved
    // file.
    Records = RecordTable{};
    LoadRecords();
    ASSERT_EQ(Records.count[1], 1);
    EXPECT_STREQ(Records.rows[1][0].name, "ZED");
    EXPECT_EQ(Records.rows[1][0].score, 4321);
    EXPECT_EQ(Records.rows[1][0].stage, 5);
    EXPECT_EQ(Records.rows[1][0].maxCombo, 77);
    EXPECT_STREQ(Records.rows[1][0].replay, "replays/kept/20261218-101010-d1s1.klr");
    EXPECT_EQ(RecordsBest(1), 4321);
    EXPECT_EQ(RecordsBest(0), 0);

    // Games without a plain recording (the runner's aids) or below the table never wait for a name.
    NoteFullGameEnded(false, 1, 9999, 5, 1);
    // 9999 would beat the 4321 on the table, so only the first argument can have kept this game
    // out.
    EXPECT_FALSE(RecordPending.waiting);
    NoteFullGameEnded(true, 1, 0, 5, 1);
    EXPECT_FALSE(RecordPending.waiting);
}

// More kills: KL_KILL_COUNT=300 ./build/test_core --gtest_filter='RecordsFolder.Kill*'
TEST_F(RecordsFolder, KillDuringSavesLeavesTheOldOrTheNewTable) {
    RecordTable a{}, b{};
    for (int i = 0; i < RECORD_ROWS; ++i) {
        for (int d = 0; d < RECORD_DIFFICULTIES; ++d) {
            // The two tables differ in the length of names and replay paths as well as in the
            // numbers, so a file mixed from both cannot equal either text. The scores fall by one
            // per row to keep the order that the decoder demands.
            a.rows[d][i] = Row("AAAAAAAA", 1000 - i, 1, i, "replays/kept/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.klr");
            b.rows[d][i] = Row("BB", 90000 - i, 8, 2 * i);
        }
    }
    for (int d = 0; d < RECORD_DIFFICULTIES; ++d) a.count[d] = b.count[d] = RECORD_ROWS;
    const std::string aText = EncodeRecords(a), bText = EncodeRecords(b);
    Records = a;
    // Puts a whole table on disk before the first kill, so that a save cut at its very start still
    // has an old file to leave behind.
    ASSERT_TRUE(SaveRecords());
    int torn = 0, setAside = 0;
    crash_kit::KillLoop(
        crash_kit::KillCount(30), 3000,
        [&] {
            // Has no end of its own; only the kill stops it. The first save writes b, so the file
            // changes from the first round on.
            for (int n = 0;; ++n) {
                Records = n % 2 ? a : b;
                SaveRecords();
            }
        },
        [&](int) {
            // Read before LoadRecords, which would move a damaged file away and hide the evidence.
            const std::string now = dir.Read(RECORDS_FILE_NAME);
            if (now != aText && now != bText) ++torn;
            LoadRecords();
            if (std::filesystem::exists(dir / "records.dat.damaged")) ++setAside;
        });
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(setAside, 0);
}

}  // namespace
