// Private-profile settings files: [section] headers and key=value lines,
// names compared without ASCII case, every other line kept as it was. A file
// is read once per call, capped in size, and written back as one atomic
// replacement: temporary file in the same folder, fsync, rename, fsync of the
// folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace {

// A temporary is the file's name, this tag and mkstemp's six characters.
constexpr char TEMP_TAG[] = ".kltmp";
constexpr char UTF8_BOM[] = "\xEF\xBB\xBF";

// Joined again in order, each text followed by its terminator, the lines give back the file's
// bytes after the mark, so mixed line endings survive a rewrite.
struct Line {
    std::string text;        // without its terminator
    std::string terminator;  // "\r\n", "\n", "\r" or "" for an unterminated last line
};

struct Contents {
    std::string bom;  // a UTF-8 byte-order mark the file starts with, kept on writing
    std::vector<Line> lines;
};

// Each byte after the mark lands in exactly one text or terminator. "a\r\nb" gives "a" with "\r\n"
// and "b" with "". A final terminator adds no empty line after it, and empty data gives no lines
// at all.
void SplitLines(const std::string& data, Contents& out) {
    out = Contents{};
    size_t start = 0;
    // compare() clamps the range to the data's length, so a file shorter than three bytes simply
    // does not match.
    if (data.compare(0, 3, UTF8_BOM) == 0) {
        out.bom = UTF8_BOM;
        start = 3;
    }
    while (start < data.size()) {
        const size_t end = data.find_first_of("\r\n", start);
        Line line;
        if (end == std::string::npos) {
            line.text = data.substr(start);
            start = data.size();
        } else {
            // "\r\n" must count as one terminator of two bytes, or each such line would be
            // followed by a false blank one. The bound check covers a '\r' that is the last byte.
            const size_t length = data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n' ? 2 : 1;
            line.text = data.substr(start, end - start);
            line.terminator = data.substr(end, length);
            start = end + length;
        }
        out.lines.push_back(std::move(line));
    }
}

// One bounded read of the whole file.
ProfileStatus ReadWhole(const std::string& path, std::string& data) {
    data.clear();
    // Non-blocking, so a pipe put where the file should be cannot hang us.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means a folder in the path is not a folder, so the file cannot exist either.
        // WritePrivateProfileStrings carries on after Missing, as with an empty file, and gives up
        // on the other failures.
        if (errno == ENOENT || errno == ENOTDIR) return ProfileStatus::Missing;
        return errno == EISDIR ? ProfileStatus::NotAFile : ProfileStatus::Unreadable;
    }
    struct stat info;
    ProfileStatus status = ProfileStatus::Ok;
    // Asking the open descriptor rather than the path makes these checks apply to the very file
    // that is read below.
    if (fstat(fd, &info) != 0)
        status = ProfileStatus::Unreadable;
    else if (!S_ISREG(info.st_mode))
        status = ProfileStatus::NotAFile;
    else if (info.st_size > PROFILE_MAX_BYTES)
        status = ProfileStatus::TooLarge;
    size_t got = 0;
    if (status == ProfileStatus::Ok) {
        // One byte past the cap tells a file that grew since fstat.
        data.resize(static_cast<size_t>(PROFILE_MAX_BYTES) + 1);
        // read() may deliver less than asked, so the loop goes on until end of file (n is 0), an
        // error or a full buffer.
        while (got < data.size()) {
            const ssize_t n = read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) status = ProfileStatus::Unreadable;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got > static_cast<size_t>(PROFILE_MAX_BYTES)) status = ProfileStatus::TooLarge;
    }
    close(fd);
    // Cuts the cap-sized buffer down to what was read, or to nothing after a failure, so a caller
    // never gets part of a file.
    data.resize(status == ProfileStatus::Ok ? got : 0);
    if (data.size() >= 2) {
        const auto a = static_cast<unsigned char>(data[0]), b = static_cast<unsigned char>(data[1]);
        // Either order of these two bytes is a UTF-16 byte-order mark. The parser works byte by
        // byte and would find no names in such text, so it is refused instead of being treated as
        // a file without settings.
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) {
            data.clear();
            status = ProfileStatus::Encoding;
        }
    }
    return status;
}

// Narrows the half-open range [b, e) from both ends: "  a b\t" ends with b = 2 and e = 5, giving
// "a b". Text of blanks alone gives an empty string.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Only ASCII letters are folded; bytes from 0x80 up must be identical. Comparing the lengths first
// keeps a mere prefix from matching and both indexes in range.
bool SameName(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x < 0x80 && y < 0x80) {
            if (std::tolower(x) != std::tolower(y)) return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}

// The name of a "[section]" line, or false when the line is not one.
bool SectionName(const std::string& text, std::string& name) {
    // The name ends at the first ']' and whatever follows is ignored: "[ Video ] x" has close = 8
    // and gives "Video". "[]" is a header with an empty name, while "[Video" is no header and so
    // does not end the section before it.
    std::string t = Trim(text);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// Splits at the first '=', so "a = b=c" gives key "a" and value "b=c". Blank lines, ';' comments,
// lines starting with '[' and lines without '=' return false and leave key and value as they were.
bool KeyValue(const std::string& text, std::string& key, std::string& value) {
    std::string t = Trim(text);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Index range [header + 1, end) of the section's body; header = -1 when absent.
void FindSection(const std::vector<Line>& lines, const char* section, long& header, size_t& end) {
    header = -1;
    end = lines.size();
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!SectionName(lines[i].text, name)) continue;
        // Tested before the name is compared, so the next header ends the body even if it repeats
        // the same name. Of several sections with one name, only the first is therefore read or
        // changed.
        if (header >= 0) {
            end = i;
            return;
        }
        if (SameName(name, section)) header = static_cast<long>(i);
    }
}

// Leading decimal digits with an optional sign, saturated to 32 bits.
bool ParseInt(const std::string& text, int& out) {
    const char* p = text.c_str();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    // Growth stops once n passes the 32-bit limit, long before a long long could overflow:
    // "99999999999" stops at 9999999999 and is clamped to 2147483647. Text after the digits is
    // ignored, so "12abc" gives 12.
    long long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && n <= 0x7FFFFFFFLL) n = n * 10 + (*p++ - '0');
    if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
    out = static_cast<int>(negative ? -n : n);
    return true;
}

void LookUp(const Contents& file, ProfileInt& item) {
    // Set first, so that each early return below leaves the default in place.
    item.value = item.defaultValue;
    if (!item.section || !item.key) return;
    long header;
    size_t end;
    FindSection(file.lines, item.section, header, end);
    if (header < 0) return;
    std::string k, v;
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        // The first line with the key decides. If its value is not a number the default is used,
        // and a later duplicate is not tried.
        if (!KeyValue(file.lines[i].text, k, v) || !SameName(k, item.key)) continue;
        if (!ParseInt(v, item.value)) item.value = item.defaultValue;
        return;
    }
}

// One key's change to the lines; false when nothing changed.
bool Apply(std::vector<Line>& lines, const ProfileString& item) {
    if (!item.section || !item.key) return false;
    // A null value asks for the key's removal, and the entry then goes unused. An empty value is
    // different: it is stored as "Key=".
    Line entry{std::string(item.key) + "=" + (item.value ? item.value : ""), "\r\n"};
    long header;
    size_t end;
    FindSection(lines, item.section, header, end);
    if (header < 0) {
        // Removing a key from an absent section changes nothing; setting one appends the header
        // and the entry at the end of the file.
        if (!item.value) return false;
        Line sectionLine{"[", "\r\n"};
        sectionLine.text.append(item.section).push_back(']');
        lines.push_back(sectionLine);
        lines.push_back(entry);
        return true;
    }
    std::string k, v;
    // Trails the last key line seen, so a new key joins the others ahead of blank lines or
    // comments that close the section. With the header at index 4, keys at 5 and 6, a blank at 7
    // and the next header at 8, the entry goes in at 7.
    size_t insertAt = static_cast<size_t>(header) + 1;
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        if (!KeyValue(lines[i].text, k, v)) continue;
        if (SameName(k, item.key)) {
            // Only the text is replaced, so the line keeps its own terminator, while the key takes
            // the caller's spelling and the old spacing goes. Returning at once matters after
            // erase(), which shifts the later indexes.
            if (item.value)
                lines[i].text = entry.text;
            else
                lines.erase(lines.begin() + static_cast<long>(i));
            return true;
        }
        insertAt = i + 1;
    }
    if (!item.value) return false;
    lines.insert(lines.begin() + static_cast<long>(insertAt), entry);
    return true;
}

// Follows symbolic links to the file they name (which may not exist yet).
// Empty when the links loop or cannot be read.
std::string LinkTarget(std::string path) {
    // The limit on depth is what ends a circle of links.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        // A failing lstat also returns the path, so a link to a file not yet created yields the
        // name to create.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> buffer(4096);
        ssize_t n;
        // readlink() cuts a long target without reporting it, so a completely filled buffer may
        // hold only part and is doubled for another try.
        while ((n = readlink(path.c_str(), buffer.data(), buffer.size())) == static_cast<ssize_t>(buffer.size()))
            buffer.resize(buffer.size() * 2);
        if (n <= 0) return std::string();
        std::string to(buffer.data(), static_cast<size_t>(n));
        // A relative target counts from the link's own folder: "/a/b/game.ini" pointing to
        // "real.ini" becomes "/a/b/real.ini".
        if (to[0] != '/') {
            const size_t slash = path.rfind('/');
            to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
        }
        path = to;
    }
    return std::string();
}

// "/x.ini" gives folder "/", where cutting at the slash would leave nothing, and a bare "x.ini"
// gives ".", so the folder can be opened in each case.
void SplitFolder(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// write() may take only part of the data, so it is repeated from where it stopped. A result of 0
// counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// old: the file being replaced, whose mode and owner the new one keeps; null
// for a new file.
ProfileStatus WriteAtomically(const std::string& path, const Contents& file, const struct stat* old) {
    std::string data = file.bom;
    for (const Line& line : file.lines) data += line.text + line.terminator;
    std::string folder, name;
    SplitFolder(path, folder, name);
    std::string temp = path + TEMP_TAG + "XXXXXX";
    // Fills in the X's inside temp, which from here on holds the real name that rename and unlink
    // need.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return ProfileStatus::Failed;
    bool ok = WriteAll(fd, data);
    // Changing the owner comes before fchmod because it can clear the set-user-ID and set-group-ID
    // bits, which fchmod then restores.
    if (old && geteuid() == 0 && (old->st_uid != geteuid() || old->st_gid != getegid())) {
        if (fchown(fd, old->st_uid, old->st_gid) != 0) {
        }  // best effort: the content matters more
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the settings
    // name on a file with missing content.
    ok = ok && fchmod(fd, old ? (old->st_mode & 07777) : 0644) == 0 && fsync(fd) == 0;
    // close() stands on the left so that it runs even when an earlier step failed.
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return ProfileStatus::Failed;
    }
    // Flushing the folder makes the rename itself last through a crash. The new file is already in
    // place, so a failure here does not change the result.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return ProfileStatus::Ok;
}

}  // namespace

const char* ProfileStatusText(ProfileStatus status) {
    switch (status) {
        case ProfileStatus::Ok: return "ok";
        case ProfileStatus::Missing: return "missing";
        case ProfileStatus::NotAFile: return "not a regular file";
        case ProfileStatus::TooLarge: return "larger than the settings cap";
        case ProfileStatus::Encoding: return "UTF-16 text, not the ANSI code page";
        case ProfileStatus::Unreadable: return "unreadable";
        case ProfileStatus::ReadOnly: return "read-only";
        case ProfileStatus::Failed: return "not writable here";
    }
    return "?";
}

ProfileStatus GetPrivateProfileInts(ProfileInt* items, int count, const char* path) {
    // Done before the read, so every item holds a usable value even when the file is missing or
    // refused.
    for (int i = 0; i < count; ++i) items[i].value = items[i].defaultValue;
    std::string data;
    const ProfileStatus status = ReadWhole(NativePath(path), data);
    if (status != ProfileStatus::Ok) return status;
    Contents file;
    SplitLines(data, file);
    for (int i = 0; i < count; ++i) LookUp(file, items[i]);
    return ProfileStatus::Ok;
}

ProfileStatus GetPrivateProfileSectionLines(const char* section, std::vector<ProfileLine>& lines, const char* path) {
    lines.clear();
    std::string data;
    const ProfileStatus status = ReadWhole(NativePath(path), data);
    if (status != ProfileStatus::Ok) return status;
    Contents file;
    SplitLines(data, file);
    long header;
    size_t end;
    FindSection(file.lines, section, header, end);
    // For an absent section header + 1 is 0, so the cast is harmless, and the header >= 0 test
    // keeps the loop from running.
    for (size_t i = static_cast<size_t>(header + 1); header >= 0 && i < end; ++i) {
        const std::string text = Trim(file.lines[i].text);
        // Lines without '=' are reported too. The number counts from 1 at the top of the file, not
        // of the section.
        if (!text.empty() && text[0] != ';') lines.push_back(ProfileLine{static_cast<int>(i) + 1, text});
    }
    return ProfileStatus::Ok;
}

ProfileStatus GetPrivateProfileTexts(ProfileText* items, int count, const char* path) {
    for (int i = 0; i < count; ++i) {
        items[i].found = false;
        items[i].value[0] = '\0';
    }
    std::string data;
    const ProfileStatus status = ReadWhole(NativePath(path), data);
    if (status != ProfileStatus::Ok) return status;
    Contents file;
    SplitLines(data, file);
    for (int i = 0; i < count; ++i) {
        ProfileText& item = items[i];
        if (!item.section || !item.key) continue;
        long header;
        size_t end;
        FindSection(file.lines, item.section, header, end);
        if (header < 0) continue;
        std::string k, v;
        for (size_t l = static_cast<size_t>(header) + 1; l < end; ++l) {
            if (!KeyValue(file.lines[l].text, k, v) || !SameName(k, item.key)) continue;
            // found tells "Key=", which is present with an empty value, from a key that is not
            // there.
            item.found = true;
            // A value too long for the item is cut to fit and still ends in a zero.
            std::snprintf(item.value, sizeof item.value, "%s", v.c_str());
            break;
        }
    }
    return ProfileStatus::Ok;
}

int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* path) {
    ProfileInt item{section, key, defaultValue, defaultValue};
    // The status can be dropped because the item already carries the default after any failure.
    GetPrivateProfileInts(&item, 1, path);
    return item.value;
}

ProfileStatus WritePrivateProfileStrings(const ProfileString* items, int count, const char* path) {
    // Renaming onto a symbolic link would replace the link itself, so the file behind it is found
    // first and the link stays.
    const std::string target = LinkTarget(NativePath(path));
    if (target.empty()) return ProfileStatus::Failed;
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode)) return ProfileStatus::NotAFile;
        // The mode bits are checked as well as access(): root may write
        // anything, but a file nobody may write is the user's wish.
        if ((old.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return ProfileStatus::ReadOnly;
    }
    std::string data;
    const ProfileStatus read = ReadWhole(target, data);
    if (read != ProfileStatus::Ok && read != ProfileStatus::Missing) return read;
    Contents file;
    SplitLines(data, file);
    // The edits go to a copy. If no item changes anything the function returns before writing, and
    // the terminator added below never reaches the file.
    std::vector<Line> lines = file.lines;
    // Lines added after an unterminated last line must start on a line of their own.
    if (!lines.empty() && lines.back().terminator.empty()) lines.back().terminator = "\r\n";
    bool changed = false;
    // Apply stands left of || so that it runs for every item, even after a change. Items take
    // effect in order, each seeing the lines the earlier ones left.
    for (int i = 0; i < count; ++i) changed = Apply(lines, items[i]) || changed;
    if (!changed) return ProfileStatus::Ok;
    file.lines = std::move(lines);
    return WriteAtomically(target, file, exists ? &old : nullptr);
}

// A null value removes the key; removing one that is not there counts as success.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path) {
    const ProfileString item{section, key, value};
    return WritePrivateProfileStrings(&item, 1, path) == ProfileStatus::Ok;
}

bool IsProfileTemporary(const char* name, const char* base) {
    const size_t baseLength = std::strlen(base), tagLength = std::strlen(TEMP_TAG);
    // For base "game.ini" this accepts "game.ini.kltmpA1b2C3". The exact length is checked first,
    // so the offsets into name below stay inside it.
    if (std::strlen(name) != baseLength + tagLength + 6) return false;
    if (std::strncmp(name, base, baseLength) != 0 || std::strncmp(name + baseLength, TEMP_TAG, tagLength) != 0)
        return false;
    for (const char* p = name + baseLength + tagLength; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p))) return false;
    return true;
}

int RemoveProfileTemporaries(const char* path) {
    // Temporaries are made beside the link's target, so the same resolution as in writing is
    // needed to find their folder.
    const std::string target = LinkTarget(NativePath(path));
    if (target.empty()) return 0;
    std::string folder, base;
    SplitFolder(target, folder, base);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (!IsProfileTemporary(entry->d_name, base.c_str())) continue;
        const std::string full = folder + "/" + entry->d_name;
        struct stat info;
        // lstat does not follow links, so a link or folder that happens to bear such a name is
        // left alone and not counted.
        if (lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode) && unlink(full.c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}
