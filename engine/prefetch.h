// Reads a resource pack's entries ahead on a thread of its own, so that a
// frame asking for one (a music track as it starts, the logo's pictures and
// sounds) copies bytes from memory instead of inflating and decrypting them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PackPrefetch {
public:
    PackPrefetch() = default;
    ~PackPrefetch();
    PackPrefetch(const PackPrefetch&) = delete;
    PackPrefetch& operator=(const PackPrefetch&) = delete;

    // Opens the pack a second time and reads every entry on the thread, the
    // music last. Stops any earlier reading first.
    void Start(const std::string& path, const std::string& password);
    void Stop();
    // The entry's bytes when read ahead (false: read it yourself). Music is
    // kept for the next start; anything else is handed over once.
    bool Take(const char* name, std::vector<uint8_t>& out);
    // A picture entry decoded ahead, as RGBA, handed over once (false: load it yourself).
    bool TakePicture(const char* name, std::vector<uint8_t>& rgba, int& width, int& height);
    // Waits until every entry has been read (tests and benchmarks).
    void WaitUntilDone();

    // Whether an entry is music, kept after it is taken: "Music/" at the front, any case.
    static bool IsMusic(const std::string& name);

private:
    void Run(std::string path, std::string password);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = true;
    std::map<std::string, std::vector<uint8_t>> entries_;  // by the name as asked for
    struct Picture {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
    };
    std::map<std::string, Picture> pictures_;
};
