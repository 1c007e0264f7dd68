// Private-profile settings files: [section] headers and key=value lines,
// names compared without ASCII case, every other line kept as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform.h"

namespace {

struct Line {
    std::string text;        // without its terminator
    std::string terminator;  // "\r\n", "\n" or "" for an unterminated last line
};

std::string NativePath(const char* path) {
    std::string s(path ? path : "");
    for (char& c : s) if (c == '\\') c = '/';
    return s;
}

bool ReadLines(const std::string& path, std::vector<Line>& lines) {
    lines.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::string data;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, got);
    std::fclose(file);
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        Line line;
        if (end == std::string::npos) {
            line.text = data.substr(start);
            start = data.size();
        } else {
            line.text = data.substr(start, end - start);
            line.terminator.push_back('\n');
            start = end + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.terminator.insert(line.terminator.begin(), '\r');
        }
        lines.push_back(std::move(line));
    }
    return true;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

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
    std::string t = Trim(text);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

bool KeyValue(const std::string& text, std::string& key, std::string& value) {
    std::string t = Trim(text);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// Index range [begin, end) of the section's body; begin = -1 when absent.
void FindSection(const std::vector<Line>& lines, const char* section, long& header, size_t& end) {
    header = -1;
    end = lines.size();
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!SectionName(lines[i].text, name)) continue;
        if (header >= 0) {
            end = i;
            return;
        }
        if (SameName(name, section)) header = static_cast<long>(i);
    }
}

bool WriteAtomically(const std::string& path, const std::vector<Line>& lines) {
    std::string data;
    for (const Line& line : lines) data += line.text + line.terminator;
    std::string dir = ".";
    size_t slash = path.rfind('/');
    if (slash != std::string::npos) dir = slash == 0 ? "/" : path.substr(0, slash);
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    ok = ok && fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(name.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(name.data());
        return false;
    }
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

}  // namespace

int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* path) {
    if (!section || !key) return defaultValue;
    std::vector<Line> lines;
    if (!ReadLines(NativePath(path), lines)) return defaultValue;
    long header;
    size_t end;
    FindSection(lines, section, header, end);
    if (header < 0) return defaultValue;
    std::string k, v;
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        if (!KeyValue(lines[i].text, k, v) || !SameName(k, key)) continue;
        const char* p = v.c_str();
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) return defaultValue;
        long long n = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && n <= 0x7FFFFFFFLL) n = n * 10 + (*p++ - '0');
        if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
        return static_cast<int>(negative ? -n : n);
    }
    return defaultValue;
}

bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path) {
    if (!section || !key) return false;
    std::string native = NativePath(path);
    std::vector<Line> lines;
    ReadLines(native, lines);
    if (!lines.empty() && lines.back().terminator.empty()) lines.back().terminator = "\r\n";
    Line entry{std::string(key) + "=" + (value ? value : ""), "\r\n"};

    long header;
    size_t end;
    FindSection(lines, section, header, end);
    if (header < 0) {
        if (!value) return true;
        Line sectionLine{"[", "\r\n"};
        sectionLine.text.append(section).push_back(']');
        lines.push_back(sectionLine);
        lines.push_back(entry);
        return WriteAtomically(native, lines);
    }
    std::string k, v;
    size_t insertAt = static_cast<size_t>(header) + 1;
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        if (!KeyValue(lines[i].text, k, v)) continue;
        if (SameName(k, key)) {
            if (value) lines[i].text = entry.text;
            else lines.erase(lines.begin() + static_cast<long>(i));
            return WriteAtomically(native, lines);
        }
        insertAt = i + 1;
    }
    if (!value) return true;
    lines.insert(lines.begin() + static_cast<long>(insertAt), entry);
    return WriteAtomically(native, lines);
}
