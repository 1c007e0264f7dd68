// Reading a resource pack ahead on a thread.
#include "engine/prefetch.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/pack.h"

PackPrefetch::~PackPrefetch() { Stop(); }

bool PackPrefetch::IsMusic(const std::string& name) { return strncasecmp(name.c_str(), "Music/", 6) == 0; }

void PackPrefetch::Start(const std::string& path, const std::string& password) {
    Stop();
    stop_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.clear();
        done_ = false;
    }
    thread_ = std::thread(&PackPrefetch::Run, this, path, password);
}

void PackPrefetch::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    done_ = true;
}

void PackPrefetch::Run(std::string path, std::string password) {
    // A reader of its own: libzip's archives are not shared between threads.
    std::unique_ptr<Pack> pack = Pack::Open(path.c_str(), password.c_str(), nullptr, true);
    std::vector<std::string> names = pack ? pack->Names() : std::vector<std::string>{};
    // What the logo loads comes first, the music (needed from the title on) after it.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return !IsMusic(n); });
    for (const std::string& name : names) {
        if (stop_) break;
        if (name.empty() || name.back() == '/') continue;
        std::vector<uint8_t> bytes;
        if (!pack->Read(name.c_str(), bytes)) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.emplace(name, std::move(bytes));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    doneChanged_.notify_all();
}

bool PackPrefetch::Take(const char* name, std::vector<uint8_t>& out) {
    if (!name) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(name);
    if (it == entries_.end()) return false;
    if (IsMusic(it->first)) {
        out = it->second;
    } else {
        out = std::move(it->second);
        entries_.erase(it);
    }
    return true;
}

void PackPrefetch::WaitUntilDone() {
    std::unique_lock<std::mutex> lock(mutex_);
    doneChanged_.wait(lock, [this] { return done_; });
}
