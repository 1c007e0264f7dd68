// Read-only access to a password-protected zip resource pack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform.h"

class Pack {
public:
    // Null when the file is missing, not a zip (a cut end record included) or
    // the password is wrong, each said in the log. The password is proven on
    // the first entry, smallest first, that reads whole with a good checksum.
    // problem, when given, says which.
    // Quiet: nothing goes to the log (a second reader of a pack whose first
    // reader says what is wrong with it).
    static std::unique_ptr<Pack> Open(const char* path, const char* password, PackProblem* problem = nullptr,
                                      bool quiet = false);
    ~Pack();

    // Exact name first, then ignoring case with '\' read as '/'. False when
    // the entry is missing or fails to read or check; a damaged entry is
    // absent on its own and named once in the log.
    bool Read(const char* name, std::vector<uint8_t>& out);
    // Whether an entry has the name (the same lookup), readable or not.
    bool Contains(const char* name) const;
    // Every entry's name, in the pack's order.
    std::vector<std::string> Names() const;

private:
    int64_t Locate(const char* name) const;  // the entry's index, or -1
    Pack() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
