// Reads a resource pack's entries ahead on a thread of its own, so that a
// frame asking for one (a music track as it starts, the logo's pictures and
// sounds) copies bytes from memory instead of inflating and decrypting them,
// and a sound starts from a decoder opened ahead (an MP3's scan, a Vorbis
// stream's set-up) instead of opening one inside the frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_decode.h"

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
    // The entry's bytes when read ahead (false: read it yourself). Every
    // entry is kept, so a second load of it reads memory too.
    bool Take(const char* name, std::vector<uint8_t>& out);
    // A picture entry decoded ahead, as RGBA, handed over once (false: load it yourself).
    bool TakePicture(const char* name, std::vector<uint8_t>& rgba, int& width, int& height);
    // A decoder opened ahead over a sound entry (null: open one yourself).
    // The thread then opens the next one for the entry's next start.
    std::unique_ptr<AudioDecoder> TakeSound(const char* name);
    // Waits until every entry has been read and every sound handed out has
    // its next decoder (tests and benchmarks).
    void WaitUntilDone();

    // Whether an entry is music: "Music/" at the front, any case.
    static bool IsMusic(const std::string& name);

private:
    using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
    void Run(std::string path, std::string password);
    void ReadAll(const std::string& path, const std::string& password);
    void RenewSounds();

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    std::condition_variable renewWanted_;
    bool done_ = true;
    bool renewing_ = false;
    std::map<std::string, Bytes> entries_;  // by the name as asked for
    struct Picture {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
    };
    std::map<std::string, Picture> pictures_;
    std::map<std::string, std::unique_ptr<AudioDecoder>> sounds_;
    std::deque<std::string> renew_;  // sounds handed out, waiting for their next decoder
};
