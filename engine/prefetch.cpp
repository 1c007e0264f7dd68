// Reading a resource pack ahead on a thread.
#include "engine/prefetch.h"

#include <strings.h>

#include <algorithm>
#include <utility>

#include "engine/pack.h"
#include "engine/picture.h"

// The thread uses the members, so it must be joined before they go.
PackPrefetch::~PackPrefetch() { Stop(); }

bool PackPrefetch::IsMusic(const std::string& name) { return strncasecmp(name.c_str(), "Music/", 6) == 0; }

void PackPrefetch::Start(const std::string& path, const std::string& password) {
    // Joins any earlier thread first: it must not see stop_ reset, and assigning over a running
    // std::thread would end the program.
    Stop();
    stop_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the thread exists, so WaitUntilDone called right after Start does wait.
        done_ = false;
    }
    thread_ = std::thread(&PackPrefetch::Run, this, path, password);
}

void PackPrefetch::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex although atomic; otherwise RenewSounds could test it, miss the
        // notification and then sleep for good.
        stop_ = true;
    }
    renewWanted_.notify_all();
    // Joined without the lock, which the thread needs to finish its current entry. The maps are
    // cleared only afterwards, when nothing can add to them.
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    pictures_.clear();
    sounds_.clear();
    renew_.clear();
    renewing_ = false;
    // Releases anyone in WaitUntilDone, since no more work will come.
    done_ = true;
    doneChanged_.notify_all();
}

namespace {

bool IsSoundEffect(const std::string& name) { return strncasecmp(name.c_str(), "SE/", 3) == 0; }

// Decoded ahead too: the frame that loads it then only uploads it.
bool IsPicture(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const char* ext = name.c_str() + dot + 1;
    return strcasecmp(ext, "png") == 0 || strcasecmp(ext, "jpg") == 0 || strcasecmp(ext, "jpeg") == 0;
}

}  // namespace

void PackPrefetch::Run(std::string path, std::string password) {
    ReadAll(path, password);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A sound may have been taken while the rest was still being read; its renewal is then
        // pending and RenewSounds sets done_ later.
        done_ = renew_.empty();
        doneChanged_.notify_all();
    }
    RenewSounds();
}

void PackPrefetch::ReadAll(const std::string& path, const std::string& password) {
    // A reader of its own: libzip's archives are not shared between threads.
    std::unique_ptr<Pack> pack = Pack::Open(path.c_str(), password.c_str(), nullptr, true);
    std::vector<std::string> names = pack ? pack->Names() : std::vector<std::string>{};
    // The sound effects first (small, and the logo loads every one in a
    // single frame), then the pictures and the rest, the music (needed from
    // the title on) last.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return IsSoundEffect(n); });
    // Stable partitions keep the pack's order within each group. Music/a, b.png, SE/c becomes
    // SE/c, Music/a, b.png and then SE/c, b.png, Music/a.
    std::stable_partition(names.begin(), names.end(), [](const std::string& n) { return !IsMusic(n); });
    for (const std::string& name : names) {
        // Tested between entries, so Stop waits for at most the entry in hand.
        if (stop_) break;
        if (name.empty() || name.back() == '/') continue;
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        if (!pack->Read(name.c_str(), *bytes)) continue;
        Picture picture;
        // Reading and decoding happen before the lock is taken, so a frame calling Take waits only
        // for the map insertions.
        const bool decoded =
            IsPicture(name) && DecodePicture(bytes->data(), bytes->size(), picture.rgba, picture.width, picture.height);
        std::unique_ptr<AudioDecoder> sound;
        if (!decoded && DetectAudioFormat(bytes->data(), bytes->size()) != AudioFormat::Unknown)
            sound = OpenAudioDecoder(*bytes);
        std::lock_guard<std::mutex> lock(mutex_);
        if (decoded) pictures_.emplace(name, std::move(picture));
        if (sound) sounds_.emplace(name, std::move(sound));
        entries_.emplace(name, std::move(bytes));
    }
}

// Runs until Stop, sleeping while no sound waits for its next decoder. done_ becomes true only on
// coming back to an empty queue, after the last renewed decoder is stored.
void PackPrefetch::RenewSounds() {
    for (;;) {
        std::string name;
        Bytes bytes;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            renewing_ = false;
            if (renew_.empty()) {
                done_ = true;
                doneChanged_.notify_all();
            }
            renewWanted_.wait(lock, [this] { return stop_ || !renew_.empty(); });
            if (stop_) return;
            name = std::move(renew_.front());
            renew_.pop_front();
            renewing_ = true;
            auto it = entries_.find(name);
            // Shares ownership of the bytes, so the decoder can be opened after the lock is
            // released.
            if (it != entries_.end()) bytes = it->second;
        }
        if (!bytes) continue;
        std::unique_ptr<AudioDecoder> sound = OpenAudioDecoder(*bytes);
        std::lock_guard<std::mutex> lock(mutex_);
        if (sound) sounds_[name] = std::move(sound);
    }
}

// Names must match exactly here, unlike the looser lookup of Pack::Read. Only the shared pointer
// is copied under the lock; the bytes, perhaps a whole music track, are copied after it.
bool PackPrefetch::Take(const char* name, std::vector<uint8_t>& out) {
    if (!name) return false;
    Bytes bytes;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(name);
        if (it == entries_.end()) return false;
        bytes = it->second;
    }
    out = *bytes;
    return true;
}

bool PackPrefetch::TakePicture(const char* name, std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!name) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pictures_.find(name);
    if (it == pictures_.end()) return false;
    rgba = std::move(it->second.rgba);
    width = it->second.width;
    height = it->second.height;
    // The pixels are moved out, so a second call returns false; the undecoded bytes stay available
    // through Take.
    pictures_.erase(it);
    return true;
}

std::unique_ptr<AudioDecoder> PackPrefetch::TakeSound(const char* name) {
    if (!name) return nullptr;
    std::unique_ptr<AudioDecoder> sound;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sounds_.find(name);
        if (it == sounds_.end() || !it->second) return nullptr;
        sound = std::move(it->second);
        sounds_.erase(it);
        // Queued in the same locked step that clears done_, so WaitUntilDone cannot return between
        // the hand-out and its renewal. Until that is finished, another call for this name returns
        // null.
        renew_.push_back(name);
        done_ = false;
    }
    renewWanted_.notify_one();
    return sound;
}

void PackPrefetch::WaitUntilDone() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns at once before the first Start and after Stop, as done_ is true then.
    doneChanged_.wait(lock, [this] { return done_; });
}
