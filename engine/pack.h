// Read-only access to a password-protected zip resource pack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Pack {
public:
    // Null when the file is missing, not a zip or the password is wrong.
    static std::unique_ptr<Pack> Open(const char* path, const char* password);
    ~Pack();

    // Exact name first, then ignoring case with '\' read as '/'. False when
    // the entry is missing or fails to read or check (a wrong password can
    // pass the open step and only fail here).
    bool Read(const char* name, std::vector<uint8_t>& out);

private:
    Pack() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
