// The records file: a strict reader, so that anything it accepts writes back
// to the very same bytes.
#include "core/records_format.h"

#include <zlib.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

// Holds no space, because Fields splits a row at spaces.
const char RECORD_NAME_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";

// strchr also finds the string's terminator, so 0 is ruled out first.
bool RecordNameLetter(char c) { return c != 0 && std::strchr(RECORD_NAME_LETTERS, c) != nullptr; }

namespace {

constexpr const char* MAGIC = "kestrelune-records";

uint32_t Crc(const char* data, size_t size) {
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// A decimal without sign or leading zeros, at most 18 digits.
bool Number(const std::string& text, int64_t& value) {
    // Leading zeros are refused because "007" would be written back as "7". Eighteen digits stay
    // below the int64_t limit of about 9.2 * 10^18, so the sum cannot overflow.
    if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Checks the shape only, not the calendar: 0000-00-00 passes.
bool Date(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

bool ReplayPath(const std::string& text) {
    // The length must leave room for the terminator; no leading slash and no ".." keep the path
    // relative and without steps to a parent folder.
    if (text.empty() || text.size() >= sizeof RecordRow{}.replay || text[0] == '/' ||
        text.find("..") != std::string::npos)
        return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '/'))
            return false;
    return true;
}

bool Name(const std::string& text, char (&out)[RECORD_NAME_MAX + 1]) {
    // Zeroing first pads short names and terminates a full one.
    std::memset(out, 0, sizeof out);
    if (text == "-") return true;
    if (text.empty() || text.size() > RECORD_NAME_MAX) return false;
    for (char c : text)
        if (!RecordNameLetter(c)) return false;
    std::memcpy(out, text.data(), text.size());
    return true;
}

std::vector<std::string> Fields(const std::string& line) {
    // Begins with one empty field, and two spaces in a row yield an empty field between them, so
    // doubled spaces fail the count or a field's own test in ReadRow.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ' ')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// One row line into the table; false with the reason.
bool ReadRow(const std::string& line, RecordTable& table, int& lastDifficulty, std::string& why) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() != 8 || f[0] != "row") {
        why = "not a row";
        return false;
    }
    int64_t d = 0, score = 0, stage = 0, combo = 0;
    RecordRow row{};
    // The first failing test names the reason. Number yields no negatives, so only zero and upper
    // bounds need testing; combo is held to INT32_MAX because it is narrowed below.
    if (!Number(f[1], d) || d >= RECORD_DIFFICULTIES)
        why = "no such difficulty";
    else if (!Name(f[2], row.name))
        why = "a bad name";
    else if (!Number(f[3], score) || score <= 0)
        why = "a bad score";
    else if (!Number(f[4], stage) || stage < 1 || stage > RECORD_STAGE_CLEARED)
        why = "a bad stage";
    else if (!Number(f[5], combo) || combo > INT32_MAX)
        why = "a bad combo";
    else if (!Date(f[6]))
        why = "a bad date";
    else if (f[7] != "-" && !ReplayPath(f[7]))
        why = "a bad replay name";
    if (!why.empty()) return false;
    const int di = static_cast<int>(d);
    // EncodeRecords writes difficulties in rising order, so any other order would not write back
    // to the same bytes.
    if (di < lastDifficulty) {
        why = "rows out of order";
        return false;
    }
    lastDifficulty = di;
    int32_t& count = table.count[di];
    if (count == RECORD_ROWS) {
        why = "more than ten rows for one difficulty";
        return false;
    }
    if (count > 0 && table.rows[di][count - 1].score < score) {
        why = "rows out of order";
        return false;
    }
    row.score = score;
    row.stage = static_cast<int32_t>(stage);
    row.maxCombo = static_cast<int32_t>(combo);
    std::memcpy(row.date, f[6].data(), 10);
    // The row began zeroed and ReplayPath kept the text shorter than the field, so it stays
    // terminated.
    if (f[7] != "-") std::memcpy(row.replay, f[7].data(), f[7].size());
    table.rows[di][count++] = row;
    return true;
}

}  // namespace

std::string EncodeRecords(const RecordTable& table) {
    std::string text = std::string(MAGIC) + " " + std::to_string(RECORDS_FORMAT_VERSION) + "\n";
    char line[256];
    for (int d = 0; d < RECORD_DIFFICULTIES; ++d)
        for (int i = 0; i < table.count[d] && i < RECORD_ROWS; ++i) {
            const RecordRow& r = table.rows[d][i];
            // An empty name or replay becomes "-", which keeps every row at eight fields.
            std::snprintf(line, sizeof line, "row %d %s %" PRId64 " %d %d %s %s\n", d, r.name[0] ? r.name : "-",
                          r.score, r.stage, r.maxCombo, r.date, r.replay[0] ? r.replay : "-");
            text += line;
        }
    // The checksum covers everything before its own line, the first line and newlines included.
    std::snprintf(line, sizeof line, "crc32 %08x\n", Crc(text.data(), text.size()));
    return text + line;
}

bool DecodeRecords(const uint8_t* data, size_t size, RecordTable& table, std::string& why) {
    table = RecordTable{};
    why.clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string head = std::string(MAGIC) + " ";
    if (size == 0) {
        why = "empty";
        return false;
    }
    if (text.compare(0, head.size(), head) != 0) {
        why = "not a records file";
        return false;
    }
    const size_t firstEnd = text.find('\n');
    int64_t version = 0;
    if (firstEnd == std::string::npos || !Number(text.substr(head.size(), firstEnd - head.size()), version)) {
        why = "cut short or damaged in its first line";
        return false;
    }
    if (version != RECORDS_FORMAT_VERSION) {
        why = "of an unknown version " + std::to_string(version);
        return false;
    }
    // The checksum line is the last, and whole.
    const size_t crcAt = text.rfind("crc32 ");
    // "crc32 " (6), eight hex digits and a newline make the 15. crcAt is tested against firstEnd
    // before text[crcAt - 1] is read, so that index cannot fall below 0.
    if (text.back() != '\n' || crcAt == std::string::npos || crcAt <= firstEnd || text[crcAt - 1] != '\n' ||
        text.size() != crcAt + 15) {
        why = "cut short (no checksum line at its end)";
        return false;
    }
    char expected[16];
    // Compared as text, so capital hex digits are refused too.
    std::snprintf(expected, sizeof expected, "%08x", Crc(text.data(), crcAt));
    if (text.compare(crcAt + 6, 8, expected) != 0) {
        why = "damaged (its checksum does not match)";
        return false;
    }
    size_t at = firstEnd + 1;
    int lastDifficulty = 0;
    for (int lineNumber = 2; at < crcAt; ++lineNumber) {
        // The byte before crcAt is a newline, so each search ends inside the rows.
        const size_t end = text.find('\n', at);
        std::string reason;
        if (!ReadRow(text.substr(at, end - at), table, lastDifficulty, reason)) {
            why = "damaged at line " + std::to_string(lineNumber) + ": " + reason;
            // Drops the rows already read, so a damaged file yields none of them.
            table = RecordTable{};
            return false;
        }
        at = end + 1;
    }
    return true;
}

int RecordRank(const RecordTable& table, int difficulty, int64_t score) {
    if (difficulty < 0 || difficulty >= RECORD_DIFFICULTIES || score <= 0) return -1;
    const int count = table.count[difficulty];
    // A tie goes below the older row: against 900, 700, 500 a score of 700 gets rank 2. A score
    // that beats no row is placed at the end while there is room.
    for (int i = 0; i < count; ++i)
        if (score > table.rows[difficulty][i].score) return i;
    return count < RECORD_ROWS ? count : -1;
}

int InsertRecord(RecordTable& table, int difficulty, const RecordRow& row) {
    const int rank = RecordRank(table, difficulty, row.score);
    if (rank < 0) return -1;
    RecordRow* rows = table.rows[difficulty];
    int32_t& count = table.count[difficulty];
    // In a full table the shift starts at the last slot, so the lowest row falls out.
    const int last = count < RECORD_ROWS ? count : RECORD_ROWS - 1;
    // Moves from the bottom up, so no row is overwritten before it is copied. With three rows and
    // rank 1, row 2 goes to 3, row 1 to 2, and the new row takes 1.
    for (int i = last; i > rank; --i) rows[i] = rows[i - 1];
    rows[rank] = row;
    if (count < RECORD_ROWS) ++count;
    return rank;
}
